#include "check/SchemaFileCheck.h"

#include "check/CheckEntry.h"
#include "check/CheckNames.h"
#include "schema/DocumentLoadTarget.h"
#include "schema/SchemaLoader.h"
#include "schema/Windows1252.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>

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
                               const SpellingDictionaries *spelling)
{
    // The font list only picks the spelling of the font; no check needs it.
    const QStringList fontList;
    const LoadResult result = loadSchemaText(fileText, fontList);
    const LineIndex lines(fileText);
    if (result.failed) {
        Problem problem = wholeFile(shownPath, lines.position(loadStopOffset(fileText, result)),
                                    FileChecks::LoadError, result.reason);
        if (!result.sections.isEmpty())
            problem.language = languageAt(int(result.sections.size() - 1));
        return {problem};
    }

    SchemaDocument document;
    DocumentLoadTarget target(document, fontList);
    applyLoad(result, target);
    const QList<SectionPlace> places = sectionPlaces(fileText, result);

    QList<Problem> problems;
    for (const Finding &finding : checkEntry(document, spelling)) {
        const SectionPlace &place = places.at(indexOf(finding.language));
        const qsizetype start = finding.field == FindingField::Title ? *place.title : *place.body;
        problems.append({shownPath, finding.language, finding.field,
                         lines.position(start + finding.offset), finding.offset, finding.length,
                         finding.severity, finding.check, finding.message});
    }
    std::stable_sort(problems.begin(), problems.end(), [](const Problem &a, const Problem &b) {
        return std::pair(a.position.line, a.position.column) <
               std::pair(b.position.line, b.position.column);
    });
    return problems;
}

QList<Problem> checkSchemaFile(const QString &path, const QString &shownPath,
                               const SpellingDictionaries *spelling)
{
    QByteArray bytes;
    if (const auto failure = readSchemaFile(path, &bytes))
        return {wholeFile(shownPath, {}, FileChecks::ReadError, *failure)};
    return checkSchemaText(Windows1252::decode(bytes), shownPath, spelling);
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
    text += problem.message;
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
