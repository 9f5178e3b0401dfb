#include "check/SchemaFileCheck.h"

#include "check/CheckEntry.h"
#include "check/CheckNames.h"
#include "check/CheckWalk.h"
#include "schema/DocumentLoadTarget.h"
#include "schema/SchemaLoader.h"
#include "schema/Windows1252.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUtf8StringView>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

Problem wholeFile(const QString &shownPath, FilePosition position, QStringView check,
                  const QString &message)
{
    Problem problem;
    problem.path = shownPath;
    problem.position = position;
    problem.check = check.toString();
    problem.message = message;
    return problem;
}

// Where the characters of a title or a body stand in the file: its lines
// are the file's lines from where it begins. A file of LF line ends loads
// with a CR before each LF, at the end of its line: it moves no other
// character, and stands where its LF does, as the LF itself does.
class FieldPlace
{
public:
    FieldPlace(FilePosition start, QStringView text, LineEnds lineEnds)
        : m_start(start), m_text(text), m_lines(text), m_lineFeeds(lineEnds == LineEnds::LineFeed)
    {}

    FilePosition position(qsizetype offset) const
    {
        FilePosition within = m_lines.position(offset);
        if (m_lineFeeds && offset > 0 && offset < m_text.size() && m_text[offset] == u'\n' &&
            m_text[offset - 1] == u'\r')
            --within.column;
        if (within.line == 1)
            return {m_start.line, m_start.column + within.column - 1};
        return {m_start.line + within.line - 1, within.column};
    }

private:
    FilePosition m_start;
    QStringView m_text;
    LineIndex m_lines;
    bool m_lineFeeds;
};

void sortByPlace(QList<Problem> &problems)
{
    std::stable_sort(problems.begin(), problems.end(), [](const Problem &a, const Problem &b) {
        return std::pair(a.position.line, a.position.column) <
               std::pair(b.position.line, b.position.column);
    });
}

Problem warning(const QString &shownPath, FilePosition position, QStringView check,
                const QString &message)
{
    Problem problem = wholeFile(shownPath, position, check, message);
    problem.severity = FaultSeverity::Warning;
    return problem;
}

// Line ends that the game may not read as the file writer writes them: LF
// alone, and empty lines after the last section.
QList<Problem> lineEndProblems(QStringView fileText, const LoadResult &result,
                               const LineIndex &lines, const QString &shownPath)
{
    QList<Problem> problems;
    if (result.lineEnds == LineEnds::LineFeed) {
        problems.append(warning(
            shownPath, lines.position(fileText.indexOf(u'\n')), FileChecks::LineEnds,
            u"The lines end in LF alone, not in CR LF: The Scrivant reads each LF as CR LF, "
            u"and saving the file writes CR LF."_s));
    }
    if (result.ignoredEmptyLines > 0) {
        const qsizetype count = result.ignoredEmptyLines;
        problems.append(warning(
            shownPath, lines.position(result.ignoredLinesStart), FileChecks::LineEnds,
            (count == 1 ? u"An empty line follows"_s
                        : QString::number(count) + u" empty lines follow"_s) +
                u" the last section: The Scrivant ignores "_s + (count == 1 ? u"it"_s : u"them"_s) +
                u", and saving the file drops "_s + (count == 1 ? u"it."_s : u"them."_s)));
    }
    return problems;
}

// A file that reads as valid UTF-8 and holds letters outside ASCII was
// written as UTF-8: the game reads each of its bytes as a character of the
// code page. The first word with such a letter is named as the game shows
// it and as it was meant.
std::optional<Problem> utf8TextProblem(QByteArrayView bytes, QStringView fileText,
                                       const QString &shownPath)
{
    const auto ascii = [](char c) { return (uchar(c) & 0x80) == 0; };
    if (std::all_of(bytes.begin(), bytes.end(), ascii) ||
        !QUtf8StringView(bytes.data(), bytes.size()).isValidUtf8())
        return std::nullopt;
    const QString text = QString::fromUtf8(bytes);
    // The character that begins at at, and how many code units it takes.
    const auto characterAt = [&](qsizetype at) -> std::pair<char32_t, qsizetype> {
        if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
            return {QChar::surrogateToUcs4(text[at], text[at + 1]), 2};
        return {text[at].unicode(), 1};
    };
    // A word: letters, digits and marks.
    const auto inWord = [](char32_t c) { return QChar::isLetterOrNumber(c) || QChar::isMark(c); };
    qsizetype letter = -1;
    qsizetype letterEnd = -1;
    for (qsizetype at = 0; at < text.size();) {
        const auto [character, units] = characterAt(at);
        if (character >= 0x80 && QChar::isLetter(character)) {
            letter = at;
            letterEnd = at + units;
            break;
        }
        at += units;
    }
    if (letter < 0)
        return std::nullopt;
    qsizetype start = letter;
    while (start > 0) {
        const qsizetype before =
            start >= 2 && text[start - 1].isLowSurrogate() && text[start - 2].isHighSurrogate()
                ? start - 2
                : start - 1;
        if (!inWord(characterAt(before).first))
            break;
        start = before;
    }
    qsizetype end = letterEnd;
    while (end < text.size()) {
        const auto [character, units] = characterAt(end);
        if (!inWord(character))
            break;
        end += units;
    }
    const QString meant = text.sliced(start, end - start);
    const QString shown = Windows1252::decode(meant.toUtf8());
    // Where the word begins in the file: after the bytes of the text before it.
    const qsizetype byteOffset = QStringView(text).first(start).toUtf8().size();
    return warning(shownPath, LineIndex(fileText).position(byteOffset), FileChecks::Utf8Text,
                   u"This file holds UTF-8 text: the game reads Windows-1252 and shows \""_s +
                       shown + u"\" for \""_s + meant + u"\"."_s);
}

QString fieldName(FindingField field)
{
    return field == FindingField::Title ? u"title"_s : u"body"_s;
}

} // namespace

QString severityName(FaultSeverity severity)
{
    return severity == FaultSeverity::Warning ? u"warning"_s : u"error"_s;
}

QList<Problem> checkSchemaText(QStringView fileText, const QString &shownPath,
                               const SpellingDictionaries *spelling, const Glossary *glossary,
                               std::optional<CheckedEntry> *checkedEntry)
{
    // The font list only picks the spelling of the font; no check needs it.
    const QStringList fontList;
    const LoadResult result = loadSchemaText(fileText, fontList);
    const LineIndex lines(fileText);
    if (result.failed) {
        Problem problem = wholeFile(shownPath, lines.position(result.stopOffset),
                                    FileChecks::LoadError, result.reason);
        if (!result.sections.isEmpty())
            problem.language = languageAt(int(result.sections.size() - 1));
        return {problem};
    }

    SchemaDocument document;
    DocumentLoadTarget target(document, fontList);
    applyLoad(result, target);

    QList<Problem> problems = lineEndProblems(fileText, result, lines, shownPath);
    // The lines of each title and body, as they are needed.
    std::array<std::optional<FieldPlace>, 2 * LanguageCount> fields;
    for (const Finding &finding : checkEntry(document, spelling, glossary)) {
        const qsizetype language = indexOf(finding.language);
        const bool title = finding.field == FindingField::Title;
        std::optional<FieldPlace> &field = fields[std::size_t(2 * language + (title ? 1 : 0))];
        if (!field) {
            const SectionPlace &place = result.places.at(language);
            const LanguageEntry &entry = document.entry(finding.language);
            field.emplace(lines.position(title ? *place.title : *place.body),
                          title ? entry.title : entry.body, result.lineEnds);
        }
        problems.append({shownPath, finding.language, finding.field,
                         field->position(finding.offset), finding.offset, finding.length,
                         finding.severity, finding.check, finding.message});
    }
    sortByPlace(problems);
    if (checkedEntry) {
        CheckedEntry &checked = checkedEntry->emplace();
        for (const LanguageInfo &info : Languages) {
            const SectionPlace &place = result.places.at(indexOf(info.language));
            const auto at = std::size_t(2 * indexOf(info.language));
            checked.starts[at] = lines.position(place.body.value_or(place.start));
            checked.starts[at + 1] = lines.position(place.title.value_or(place.start));
        }
        checked.document = std::move(document);
    }
    return problems;
}

QList<Problem> checkSchemaBytes(QByteArrayView bytes, const QString &shownPath,
                                const SpellingDictionaries *spelling, const Glossary *glossary,
                                std::optional<CheckedEntry> *checkedEntry)
{
    const QString fileText = Windows1252::decode(bytes);
    QList<Problem> problems =
        checkSchemaText(fileText, shownPath, spelling, glossary, checkedEntry);
    if (problems.size() == 1 && problems.constFirst().check == FileChecks::LoadError)
        return problems;
    if (auto problem = utf8TextProblem(bytes, fileText, shownPath)) {
        problems.append(std::move(*problem));
        sortByPlace(problems);
    }
    return problems;
}

QList<Problem> checkSchemaFile(const QString &path, const QString &shownPath,
                               const SpellingDictionaries *spelling, const Glossary *glossary)
{
    QByteArray bytes;
    if (const auto failure = readSchemaFile(path, &bytes))
        return {wholeFile(shownPath, {}, FileChecks::ReadError, *failure)};
    return checkSchemaBytes(bytes, shownPath, spelling, glossary);
}

QString problemText(const Problem &problem)
{
    // The figures, the severity, the language and the brackets take less.
    constexpr qsizetype Rest = 64;
    QString text;
    text.reserve(problem.path.size() + problem.message.size() + problem.check.size() + Rest);
    text += problem.path;
    text += u':';
    text += QString::number(problem.position.line);
    text += u':';
    text += QString::number(problem.position.column);
    text += problem.severity == FaultSeverity::Warning ? u": warning: " : u": error: ";
    if (problem.language) {
        text += u'[';
        text += languageInfo(*problem.language).name;
        text += u"] ";
    }
    // A message quotes titles and words, which may hold line breaks: one
    // problem is always one line.
    text += shownPath(problem.message);
    text += u" [";
    text += problem.check;
    text += u']';
    return text;
}

QString problemJson(const Problem &problem)
{
    const auto number = [](const std::optional<qsizetype> &value) {
        return value ? QJsonValue(qint64(*value)) : QJsonValue(QJsonValue::Null);
    };
    const QJsonObject object{
        {u"path"_s, problem.path},
        {u"language"_s, problem.language
                            ? QJsonValue(languageInfo(*problem.language).name.toString())
                            : QJsonValue(QJsonValue::Null)},
        {u"field"_s,
         problem.field ? QJsonValue(fieldName(*problem.field)) : QJsonValue(QJsonValue::Null)},
        {u"line"_s, qint64(problem.position.line)},
        {u"column"_s, qint64(problem.position.column)},
        {u"offset"_s, number(problem.offset)},
        {u"length"_s, number(problem.length)},
        {u"severity"_s, severityName(problem.severity)},
        {u"check"_s, problem.check},
        {u"message"_s, problem.message},
    };
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
