#include "schema/SchemaLoader.h"

#include "markup/Markers.h"
#include "schema/Windows1252.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView LineEnd = u"\r\n";
// The header lines (version, entry kind, schema name) are not examined.
constexpr int HeaderLineCount = 3;

// The section key ends at the first space among its first 20 characters.
constexpr qsizetype KeySearchWidth = 20;
// The date stamp, its space and the opening quote after the key: skipped
// unexamined.
constexpr qsizetype StampWidth = 21;
// The ">" of a marker is followed by its closing escape.
constexpr qsizetype CloseWidth = 1 + 2;
// characters 4 to 8 of a title marker, "\n<title=", spell "title".
constexpr qsizetype TitleWordOffset = 3;
constexpr QStringView TitleWord = u"title";
// What follows the body: the closing escape and the quote, or for Italian
// the quote alone.
constexpr qsizetype trailerWidth(Language language)
{
    return language == Language::Italian ? 1 : 3;
}
// Where the title begins after "\n<title=", and for Italian after the
// further escape that the Italian section carries.
qsizetype titleStart(Language language)
{
    const qsizetype start = Markers::TitleOpen.size();
    return language == Language::Italian ? start + Markers::Escape.size() : start;
}

// The text from offset on, or nothing when offset lies past the end.
QStringView from(QStringView text, qsizetype offset)
{
    return offset >= text.size() ? QStringView() : text.sliced(offset);
}

// The offset of the first ">", or the length when there is none.
qsizetype closeOffset(QStringView text)
{
    const qsizetype found = text.indexOf(u'>');
    return found < 0 ? text.size() : found;
}

} // namespace

SectionResult ParseSection(QStringView section, Language language, const QStringList &fontList)
{
    SectionResult result;

    const qsizetype space = section.first(std::min(section.size(), KeySearchWidth)).indexOf(u' ');
    // Without a space the key counts as one character wider than searched.
    const qsizetype keyEnd = space < 0 ? KeySearchWidth + 1 : space + 1;
    QStringView rest = from(section, keyEnd + StampWidth);

    // Font marker: the name runs from behind "\n<font=" to the first ">".
    qsizetype close = closeOffset(rest);
    const qsizetype fontStart = Markers::FontOpen.size();
    if (close < fontStart)
        return result;
    const QStringView fontName = rest.sliced(fontStart, close - fontStart);
    for (qsizetype i = 0; i < fontList.size(); ++i) {
        if (fontName.compare(fontList[i], Qt::CaseInsensitive) == 0) {
            result.fontIndex = i;
            break;
        }
    }
    rest = from(rest, close + CloseWidth);

    // Title marker: present only when the language had a title.
    if (rest.mid(TitleWordOffset, TitleWord.size()).compare(TitleWord, Qt::CaseInsensitive) == 0) {
        close = closeOffset(rest);
        const qsizetype start = titleStart(language);
        if (close < start)
            return result;
        result.title = rest.sliced(start, close - start).toString();
        rest = from(rest, close + CloseWidth);
    }

    const qsizetype trailer = trailerWidth(language);
    if (rest.size() < trailer)
        return result;
    result.body = rest.chopped(trailer).toString();
    return result;
}

QStringList gatherSections(QStringView fileText, bool *ok)
{
    *ok = false;
    QList<QStringView> lines = fileText.split(LineEnd);
    // The last line ends in CR LF too; nothing follows it.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    if (lines.size() < HeaderLineCount)
        return {};

    QStringList sections;
    for (qsizetype i = HeaderLineCount; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        if (line.startsWith(SectionKeyPrefix)) {
            if (sections.size() == qsizetype(LanguageCount))
                return {};
            sections.append(line.toString());
        } else {
            // A body that ran over several lines comes back with its breaks.
            if (sections.isEmpty())
                return {};
            sections.last() += LineEnd;
            sections.last() += line;
        }
    }
    *ok = true;
    return sections;
}

LoadResult loadSchemaText(QStringView fileText, const QStringList &fontList)
{
    LoadResult result;
    bool ok = false;
    const QStringList sections = gatherSections(fileText, &ok);
    if (!ok) {
        result.failed = true;
        return result;
    }
    for (const LanguageInfo &info : Languages) {
        const qsizetype i = indexOf(info.language);
        const QStringView section = i < sections.size() ? QStringView(sections[i]) : QStringView();
        result.sections.append(ParseSection(section, info.language, fontList));
        if (!result.sections.constLast().complete()) {
            result.failed = true;
            break;
        }
    }
    return result;
}

LoadResult loadSchemaBytes(QByteArrayView bytes, const QStringList &fontList)
{
    return loadSchemaText(Windows1252::decode(bytes), fontList);
}

LoadResult loadSchemaFile(const QString &path, const QStringList &fontList)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return loadSchemaBytes(bytes, fontList);
    }
    LoadResult result;
    result.failed = true;
    return result;
}

void applyLoad(const LoadResult &result, const QStringList &fontList, SchemaDocument &document)
{
    for (qsizetype i = 0; i < result.sections.size(); ++i) {
        const SectionResult &section = result.sections[i];
        LanguageEntry &entry = document.entries[std::size_t(i)];
        if (section.fontIndex)
            document.fontName = fontList[*section.fontIndex];
        if (section.title)
            entry.title = *section.title;
        if (section.body)
            entry.body = *section.body;
    }
}
