// scrivant-check's check of a whole file on arbitrary bytes. A file that
// does not load gives its one load-error; one that loads gives problems in
// order of place, each on one line of text and one JSON object, each
// finding in a title or a body placed at the very byte of the file that it
// names, and a utf8-text warning exactly when the bytes are valid UTF-8 with
// a letter outside ASCII.

#include "FuzzCheck.h"
#include "check/CheckNames.h"
#include "check/SchemaFileCheck.h"
#include "schema/DocumentLoadTarget.h"
#include "schema/SchemaLoader.h"
#include "schema/Windows1252.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUtf8StringView>
#include <algorithm>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

bool holdsUtf8Letters(QByteArrayView bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return (uchar(c) & 0x80) == 0; }) ||
        !QUtf8StringView(bytes.data(), bytes.size()).isValidUtf8())
        return false;
    for (const char32_t c : QString::fromUtf8(bytes).toUcs4()) {
        if (c >= 0x80 && QChar::isLetter(c))
            return true;
    }
    return false;
}

// Where each line of the text begins: a line ends at each LF.
QList<qsizetype> lineStarts(QStringView text)
{
    QList<qsizetype> starts = {0};
    for (qsizetype at = text.indexOf(u'\n'); at >= 0; at = text.indexOf(u'\n', at + 1))
        starts.append(at + 1);
    return starts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const QString path = u"fuzz.sch"_s;
    const QList<Problem> problems = checkSchemaBytes(bytes, path);
    const QString text = Windows1252::decode(bytes);
    const LoadResult load = loadSchemaText(text, {});
    const QList<qsizetype> starts = lineStarts(text);

    if (load.failed) {
        FUZZ_CHECK(problems.size() == 1);
        FUZZ_CHECK(problems.constFirst().check == FileChecks::LoadError);
        FUZZ_CHECK(problems.constFirst().message == load.reason);
    }
    SchemaDocument document;
    DocumentLoadTarget into(document, {});
    applyLoad(load, into);

    bool utf8Warning = false;
    for (qsizetype i = 0; i < problems.size(); ++i) {
        const Problem &problem = problems[i];
        FUZZ_CHECK(problem.path == path);
        FUZZ_CHECK(findCheck(problem.check) != nullptr);
        if (i > 0)
            FUZZ_CHECK(std::pair(problems[i - 1].position.line, problems[i - 1].position.column) <=
                       std::pair(problem.position.line, problem.position.column));
        // Every place is in the file, or just after its last character.
        FUZZ_CHECK(problem.position.line >= 1 && problem.position.line <= starts.size());
        const qsizetype at = starts[problem.position.line - 1] + problem.position.column - 1;
        FUZZ_CHECK(problem.position.column >= 1 && at <= text.size());
        // One problem, one line.
        FUZZ_CHECK(!problemText(problem).contains(u'\n'));
        const QString json = problemJson(problem);
        FUZZ_CHECK(!json.contains(u'\n'));
        FUZZ_CHECK(QJsonDocument::fromJson(json.toUtf8()).object().value(u"check"_s).toString() ==
                   problem.check);
        utf8Warning = utf8Warning || problem.check == FileChecks::Utf8Text;

        if (!problem.field)
            continue;
        FUZZ_CHECK(load.loaded() && problem.language && problem.offset && problem.length);
        const LanguageEntry &entry = document.entry(*problem.language);
        const QString &field = *problem.field == FindingField::Title ? entry.title : entry.body;
        FUZZ_CHECK(*problem.offset >= 0 && *problem.length >= 0 &&
                   *problem.offset + *problem.length <= field.size());
        // The finding's first character is the file's character there; in a
        // file of LF line ends, a CR that loading added before an LF stands
        // where the LF does.
        if (*problem.offset < field.size()) {
            const QChar c = field[*problem.offset];
            FUZZ_CHECK(at < text.size());
            const bool added = load.lineEnds == LineEnds::LineFeed && c == u'\r' &&
                               *problem.offset + 1 < field.size() &&
                               field[*problem.offset + 1] == u'\n';
            if (added)
                FUZZ_CHECK(text[at] == u'\n');
            else
                FUZZ_CHECK(text[at] == c);
        }
    }
    if (load.loaded())
        FUZZ_CHECK(utf8Warning == holdsUtf8Letters(bytes));
    return 0;
}
