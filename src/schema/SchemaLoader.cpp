#include "schema/SchemaLoader.h"

#include "markup/Markers.h"
#include "schema/RegularFile.h"
#include "schema/Windows1252.h"

#include <QDir>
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
constexpr QStringView trailer(Language language)
{
    return language == Language::Italian ? QStringView(u"\"") : QStringView(u"\\n\"");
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

// The texts of the details, each in one place.
QString readFailure(const QString &path, const QString &reason)
{
    return u"Could not read "_s + QDir::toNativeSeparators(path) + u": "_s + reason + u'.';
}
constexpr QStringView FewerThanThreeLines = u"The file has fewer than three lines.";
QString strayLine(qsizetype line)
{
    return u"Line "_s + QString::number(line) +
           u" comes before the first section and does not begin with \"lang_\"."_s;
}
QString fifthSection(qsizetype line)
{
    return u"Line "_s + QString::number(line) + u" begins a fifth section."_s;
}
constexpr QStringView NothingLoaded = u"Nothing was loaded.";

QString faultText(SectionFault fault, Language language)
{
    switch (fault) {
    case SectionFault::None:
        break;
    case SectionFault::Missing:
        return u"is missing"_s;
    case SectionFault::FontMarker:
        return u"has no font marker ending in \">\""_s;
    case SectionFault::TitleMarker:
        return u"has a title marker that does not end in \">\""_s;
    case SectionFault::NoClosingQuote:
        return language == Language::Italian ? u"does not end in its closing quote"_s
                                             : u"does not end in \"\\n\" and its closing quote"_s;
    }
    return {};
}

// "English", "English and French", "English, French and German".
QString listed(const QStringList &names)
{
    if (names.size() < 2)
        return names.join(QString());
    return names.first(names.size() - 1).join(u", "_s) + u" and "_s + names.constLast();
}

// Which section did not fit and why.
QString sectionReason(qsizetype failing, SectionFault fault)
{
    const Language language = languageAt(int(failing));
    return u"The "_s + languageInfo(language).name.toString() + u" section "_s +
           faultText(fault, language) + u'.';
}

// Which section did not fit and why, which languages were loaded and which
// kept their former text.
QString sectionDetail(qsizetype failing, SectionFault fault)
{
    QStringList loaded;
    QStringList kept;
    for (const LanguageInfo &info : Languages)
        (indexOf(info.language) < failing ? loaded : kept).append(info.name.toString());
    QString detail = sectionReason(failing, fault);
    if (!loaded.isEmpty())
        detail +=
            u' ' + listed(loaded) + (loaded.size() == 1 ? u" was"_s : u" were"_s) + u" loaded."_s;
    detail += u' ' + listed(kept) +
              (kept.size() == 1 ? u" kept its former text."_s : u" kept their former text."_s);
    return detail;
}

struct Gathered
{
    // Views into the file's text: a section's lines follow one another there,
    // each but the last with the CR LF that ended it.
    QList<QStringView> sections;
    QString fault; // why the lines do not form sections; empty when they do
};

// Where the line that begins at from ends: at the next CR LF, or at the end
// of the text.
qsizetype lineEnd(QStringView text, qsizetype from)
{
    for (qsizetype at = text.indexOf(LineEnd.front(), from); at >= 0;
         at = text.indexOf(LineEnd.front(), at + 1)) {
        if (at + 1 < text.size() && text[at + 1] == LineEnd.back())
            return at;
    }
    return text.size();
}

Gathered gather(QStringView fileText)
{
    Gathered result;
    // The last line ends in CR LF too; nothing follows it.
    qsizetype lineCount = 0;
    qsizetype at = 0;
    for (; at < fileText.size() && lineCount < HeaderLineCount; ++lineCount) {
        const qsizetype end = lineEnd(fileText, at);
        at = end + LineEnd.size();
    }
    if (lineCount < HeaderLineCount) {
        result.fault = FewerThanThreeLines.toString();
        return result;
    }
    for (qsizetype line = HeaderLineCount; at < fileText.size(); ++line) {
        const qsizetype end = lineEnd(fileText, at);
        const QStringView text = fileText.sliced(at, end - at);
        if (text.startsWith(SectionKeyPrefix)) {
            if (result.sections.size() == qsizetype(LanguageCount)) {
                result = {{}, fifthSection(line + 1)};
                return result;
            }
            result.sections.append(text);
        } else {
            // A body that ran over several lines comes back with its breaks.
            if (result.sections.isEmpty()) {
                result.fault = strayLine(line + 1);
                return result;
            }
            QStringView &section = result.sections.last();
            section = QStringView(section.data(), text.data() + text.size());
        }
        at = end + LineEnd.size();
    }
    return result;
}

LoadResult readFailed(const QString &path, const QString &reason)
{
    LoadResult result;
    result.failed = true;
    result.detail = readFailure(path, reason);
    result.reason = result.detail;
    return result;
}

} // namespace

bool readsAsTitleMarker(QStringView text)
{
    return text.mid(TitleWordOffset, TitleWord.size()).compare(TitleWord, Qt::CaseInsensitive) == 0;
}

SectionResult ParseSection(QStringView section, Language language, const QStringList &fontList)
{
    SectionResult result;

    const qsizetype space = section.first(std::min(section.size(), KeySearchWidth)).indexOf(u' ');
    // Without a space the key counts as one character wider than searched.
    const qsizetype keyEnd = space < 0 ? KeySearchWidth + 1 : space + 1;
    QStringView rest = from(section, keyEnd + StampWidth);

    // Font marker: the name runs from behind "\n<font=" to the first ">".
    // Without any ">" the name would swallow the rest of the section.
    qsizetype close = rest.indexOf(u'>');
    const qsizetype fontStart = Markers::FontOpen.size();
    if (close < fontStart) {
        result.fault = SectionFault::FontMarker;
        return result;
    }
    const QStringView fontName = rest.sliced(fontStart, close - fontStart);
    result.fontName = fontName.toString();
    for (qsizetype i = 0; i < fontList.size(); ++i) {
        if (fontName.compare(fontList[i], Qt::CaseInsensitive) == 0) {
            result.fontIndex = i;
            break;
        }
    }
    rest = from(rest, close + CloseWidth);

    // Title marker: present only when the language had a title, so a
    // section without one stands for an empty title.
    if (readsAsTitleMarker(rest)) {
        close = rest.indexOf(u'>');
        const qsizetype start = titleStart(language);
        if (close < start) {
            result.fault = SectionFault::TitleMarker;
            return result;
        }
        result.title = rest.sliced(start, close - start).toString();
        rest = from(rest, close + CloseWidth);
    } else {
        result.title = QString();
    }

    // A section cut short, as while another program still writes the file,
    // lacks its closing quote.
    if (!rest.endsWith(trailer(language))) {
        result.fault = SectionFault::NoClosingQuote;
        return result;
    }
    result.body = rest.chopped(trailer(language).size()).toString();
    return result;
}

QStringList gatherSections(QStringView fileText, bool *ok)
{
    QStringList sections;
    for (QStringView section : gatherSectionViews(fileText, ok))
        sections.append(section.toString());
    return sections;
}

QList<QStringView> gatherSectionViews(QStringView fileText, bool *ok)
{
    Gathered gathered = gather(fileText);
    *ok = gathered.fault.isEmpty();
    return std::move(gathered.sections);
}

LoadResult loadSchemaText(QStringView fileText, const QStringList &fontList)
{
    LoadResult result;
    const Gathered gathered = gather(fileText);
    if (!gathered.fault.isEmpty()) {
        result.failed = true;
        result.detail = gathered.fault + u' ' + NothingLoaded.toString();
        result.reason = gathered.fault;
        return result;
    }
    const QList<QStringView> &sections = gathered.sections;
    for (const LanguageInfo &info : Languages) {
        const qsizetype i = indexOf(info.language);
        if (i < sections.size()) {
            result.sections.append(ParseSection(sections[i], info.language, fontList));
        } else {
            SectionResult missing;
            missing.fault = SectionFault::Missing;
            result.sections.append(missing);
        }
        const SectionResult &section = result.sections.constLast();
        if (!section.complete()) {
            result.failed = true;
            result.detail = sectionDetail(i, section.fault);
            result.reason = sectionReason(i, section.fault);
            break;
        }
    }
    return result;
}

LoadResult loadSchemaBytes(QByteArrayView bytes, const QStringList &fontList)
{
    return loadSchemaText(Windows1252::decode(bytes), fontList);
}

std::optional<QString> readSchemaFile(const QString &path, QByteArray *bytes)
{
    if (const auto reason = readRegularFile(path, SchemaFileSizeLimit, bytes))
        return readFailure(path, *reason);
    return std::nullopt;
}

LoadResult loadSchemaFile(const QString &path, const QStringList &fontList)
{
    QByteArray bytes;
    if (const auto reason = readRegularFile(path, SchemaFileSizeLimit, &bytes))
        return readFailed(path, *reason);
    return loadSchemaBytes(bytes, fontList);
}

void applyLoad(const LoadResult &result, LoadTarget &target)
{
    // Each section writes its parts in the order the file gives them, so that
    // one that does not fit stops where it always has.
    for (qsizetype i = 0; i < result.sections.size() && i < qsizetype(LanguageCount); ++i) {
        const SectionResult &section = result.sections.at(i);
        const Language language = languageAt(int(i));
        if (section.fontIndex)
            target.selectFont(*section.fontIndex);
        else if (section.fontName)
            target.setFontName(*section.fontName);
        if (section.title)
            target.setTitle(language, *section.title);
        if (!section.body)
            return;
        target.setBody(language, *section.body);
    }
}
