/*
 * Turns the text of an accepted-findings file into entries and faults, and matches findings
 * against the entries. Each line that is neither blank nor a comment becomes one entry or one
 * fault, and a faulty line does not stop the lines after it. Matching goes through the entries in
 * file order, comparing file and check names exactly, letter case included.
 */
#include "check/AcceptedFindings.h"

#include "check/CheckNames.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QChar CommentMark = u'#';
constexpr QChar FieldSeparator = u':';
constexpr QStringView AnyFile = u"*";

// A line or a part of one as a message quotes it: a long one cut short, so
// that a file of one huge line does not make a message of it.
QString quoted(QStringView text)
{
    if (text.size() <= AcceptedQuoteLimit)
        return text.toString();
    return text.first(AcceptedQuoteLimit).toString() + u'\u2026';
}

} // namespace

std::optional<Language> languageNamed(QStringView name)
{
    for (const LanguageInfo &info : Languages) {
        if (info.name.compare(name, Qt::CaseInsensitive) == 0)
            return info.language;
    }
    return std::nullopt;
}

bool AcceptedFindings::accepts(QStringView fileName, QStringView check,
                               std::optional<Language> language) const
{
    return accepts(fileName, check, language, nullptr);
}

bool AcceptedFindings::accepts(QStringView fileName, QStringView check,
                               std::optional<Language> language, QList<qsizetype> *matched) const
{
    bool found = false;
    for (qsizetype i = 0; i < accepted.size(); ++i) {
        const AcceptedFinding &entry = accepted.at(i);
        if (entry.check != check || (entry.file != AnyFile && entry.file != fileName))
            continue;
        // An entry without a language accepts every finding; one with a language does not accept a
        // finding of the whole file, as a set optional never equals an empty one.
        if (!entry.language || entry.language == language) {
            // Without a list the first match settles it; with one the loop goes on, so that
            // duplicate or overlapping lines are all recorded.
            if (!matched)
                return true;
            found = true;
            matched->append(i);
        }
    }
    return found;
}

AcceptedFindings parseAcceptedFindings(QStringView text)
{
    AcceptedFindings result;
    qsizetype number = 0;
    for (QStringView line : text.split(u'\n')) {
        // Counted before any line is skipped, so that blank lines and comments keep the numbers
        // right.
        ++number;
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(CommentMark))
            continue;
        const auto fault = [&](const QString &why) { result.faults.append({number, why}); };
        const QList<QStringView> fields = line.split(FieldSeparator);
        if (fields.size() < 2 || fields.size() > 3) {
            fault(u"Expected FILE:CHECK or FILE:CHECK:LANGUAGE, not \""_s + quoted(line) +
                  u"\"."_s);
            continue;
        }
        AcceptedFinding entry{
            fields[0].trimmed().toString(), fields[1].trimmed().toString(), {}, number};
        // Entries are compared with bare file names, so one with a folder in it could never match.
        if (entry.file.isEmpty() || entry.file.contains(u'/')) {
            fault(u"\""_s + quoted(entry.file) + u"\" is not the name of a file in this folder."_s);
            continue;
        }
        const CheckInfo *check = findCheck(entry.check);
        if (!check) {
            fault(u"There is no check named \""_s + quoted(entry.check) + u"\"."_s);
            continue;
        }
        if (!check->acceptable) {
            fault(u"The check \""_s + entry.check + u"\" cannot be accepted."_s);
            continue;
        }
        if (fields.size() == 3) {
            entry.language = languageNamed(fields[2].trimmed());
            // An empty language means every language, so an unknown name must not get through as
            // one.
            if (!entry.language) {
                fault(u"There is no language named \""_s + quoted(fields[2].trimmed()) + u"\"."_s);
                continue;
            }
        }
        result.accepted.append(entry);
    }
    return result;
}
