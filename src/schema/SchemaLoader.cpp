#include "schema/SchemaLoader.h"

#include "markup/Markers.h"
#include "schema/RegularFile.h"
#include "schema/SchemaFile.h"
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
    return u"Could not read "_s + messagePath(path) + u": "_s + reason + u'.';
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

struct Gathered
{
    // Views into the file's text, or for a file whose lines end in LF alone
    // into joined: a section's lines follow one another there, each but the
    // last with the CR LF that ended it.
    QList<QStringView> sections;
    QList<qsizetype> starts; // where each section begins in the file's text
    QStringList joined;
    QString fault;             // why the lines do not form sections; empty when they do
    qsizetype faultOffset = 0; // the line that does not fit
    LineEnds lineEnds = LineEnds::CrLf;
    qsizetype ignoredEmptyLines = 0;
    qsizetype ignoredLinesStart = 0;
};

// How many of the CR LF pairs that joined the lines of a file of LF line
// ends stand before offset in the section's text (a CR before the LF of a
// pair counts, the LF standing for both).
qsizetype joinedLineEndsBefore(QStringView section, qsizetype offset)
{
    qsizetype count = section.first(offset).count(LineEnd);
    if (offset > 0 && offset < section.size() && section[offset - 1] == LineEnd.front() &&
        section[offset] == LineEnd.back())
        ++count;
    return count;
}

// Where the line ends that follow one another from at on end: the end of
// the text when nothing but line ends follows at.
qsizetype lineEndsRunEnd(QStringView text, qsizetype at, QStringView lineEnd)
{
    while (at + lineEnd.size() <= text.size() && text.sliced(at, lineEnd.size()) == lineEnd)
        at += lineEnd.size();
    return at;
}

Gathered gather(QStringView fileText)
{
    Gathered result;
    // A file in which no line ends in CR LF but lines end in LF alone, as
    // editors and version control can leave one, reads as if each LF were a
    // CR LF.
    if (fileText.indexOf(LineEnd) < 0 && fileText.contains(LineEnd.back()))
        result.lineEnds = LineEnds::LineFeed;
    const bool lineFeeds = result.lineEnds == LineEnds::LineFeed;
    const QStringView lineEndText = lineFeeds ? LineEnd.sliced(1) : LineEnd;
    const auto endOf = [&](qsizetype from) {
        if (!lineFeeds)
            return lineEnd(fileText, from);
        const qsizetype end = fileText.indexOf(LineEnd.back(), from);
        return end < 0 ? fileText.size() : end;
    };

    // The last line ends in a line end too; nothing follows it.
    qsizetype lineCount = 0;
    qsizetype at = 0;
    for (; at < fileText.size() && lineCount < HeaderLineCount; ++lineCount)
        at = endOf(at) + lineEndText.size();
    if (lineCount < HeaderLineCount) {
        result.fault = FewerThanThreeLines.toString();
        return result;
    }
    // The lines of each section, for a file of LF line ends: joined with
    // CR LF once they are all gathered.
    QList<QList<QStringView>> lines;
    qsizetype emptyRunEnd = 0; // where the run of empty lines last looked at ends
    for (qsizetype line = HeaderLineCount; at < fileText.size(); ++line) {
        const qsizetype end = endOf(at);
        const QStringView text = fileText.sliced(at, end - at);
        // Empty lines after the last section belong to none. The lines of a
        // run of empty lines are looked at once, not once for each.
        if (text.isEmpty() && !result.sections.isEmpty() && at >= emptyRunEnd) {
            emptyRunEnd = lineEndsRunEnd(fileText, at, lineEndText);
            if (emptyRunEnd == fileText.size()) {
                result.ignoredLinesStart = at;
                result.ignoredEmptyLines = (fileText.size() - at) / lineEndText.size();
                break;
            }
        }
        if (text.startsWith(SectionKeyPrefix)) {
            if (result.sections.size() == qsizetype(LanguageCount)) {
                result = {{}, {}, {}, fifthSection(line + 1), at, result.lineEnds};
                return result;
            }
            result.sections.append(text);
            result.starts.append(at);
            if (lineFeeds)
                lines.append({text});
        } else {
            // A body that ran over several lines comes back with its breaks.
            if (result.sections.isEmpty()) {
                result = {{}, {}, {}, strayLine(line + 1), at, result.lineEnds};
                return result;
            }
            QStringView &section = result.sections.last();
            section = QStringView(section.data(), text.data() + text.size());
            if (lineFeeds)
                lines.last().append(text);
        }
        at = end + lineEndText.size();
    }
    if (lineFeeds) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QString joined;
            for (QStringView text : std::as_const(lines[i])) {
                joined += text;
                joined += LineEnd;
            }
            joined.chop(LineEnd.size());
            result.joined.append(std::move(joined));
        }
        for (qsizetype i = 0; i < lines.size(); ++i)
            result.sections[i] = result.joined[i];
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

// ParseSection, telling in place where the title and the body begin in the
// section's text.
SectionResult parseSection(QStringView section, Language language, const QStringList &fontList,
                           SectionPlace *place)
{
    SectionResult result;
    // Where rest begins in the section.
    qsizetype restAt = 0;
    const auto advance = [&](QStringView text, qsizetype offset) {
        restAt = std::min(restAt + offset, section.size());
        return from(text, offset);
    };

    const qsizetype space = section.first(std::min(section.size(), KeySearchWidth)).indexOf(u' ');
    // Without a space the key counts as one character wider than searched.
    const qsizetype keyEnd = space < 0 ? KeySearchWidth + 1 : space + 1;
    QStringView rest = advance(section, keyEnd + StampWidth);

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
    rest = advance(rest, close + CloseWidth);
    const qsizetype titleMarkerAt = restAt;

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
        rest = advance(rest, close + CloseWidth);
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
    if (place) {
        place->body = restAt;
        place->title = result.title->isEmpty() ? restAt : titleMarkerAt + titleStart(language);
    }
    return result;
}

} // namespace

bool readsAsTitleMarker(QStringView text)
{
    return text.mid(TitleWordOffset, TitleWord.size()).compare(TitleWord, Qt::CaseInsensitive) == 0;
}

SectionResult ParseSection(QStringView section, Language language, const QStringList &fontList)
{
    return parseSection(section, language, fontList, nullptr);
}

LoadResult loadSchemaText(QStringView fileText, const QStringList &fontList)
{
    LoadResult result;
    const Gathered gathered = gather(fileText);
    result.lineEnds = gathered.lineEnds;
    result.ignoredEmptyLines = gathered.ignoredEmptyLines;
    result.ignoredLinesStart = gathered.ignoredLinesStart;
    if (!gathered.fault.isEmpty()) {
        result.failed = true;
        result.detail = gathered.fault + u' ' + NothingLoaded.toString();
        result.reason = gathered.fault;
        result.stopOffset = gathered.faultOffset;
        return result;
    }
    const QList<QStringView> &sections = gathered.sections;
    for (const LanguageInfo &info : Languages) {
        const qsizetype i = indexOf(info.language);
        SectionPlace place;
        if (i < sections.size()) {
            const QStringView section = sections[i];
            result.sections.append(parseSection(section, info.language, fontList, &place));
            // Each offset into the section, as an offset into the file.
            const qsizetype start = gathered.starts[i];
            const auto inFile = [&](qsizetype offset) {
                return start + offset -
                       (gathered.joined.isEmpty() ? 0 : joinedLineEndsBefore(section, offset));
            };
            place.start = start;
            place.end = inFile(section.size());
            if (place.title)
                place.title = inFile(*place.title);
            if (place.body)
                place.body = inFile(*place.body);
        } else {
            SectionResult missing;
            missing.fault = SectionFault::Missing;
            result.sections.append(missing);
            place.start = fileText.size();
            place.end = place.start;
        }
        result.places.append(place);
        const SectionResult &section = result.sections.constLast();
        if (!section.complete()) {
            result.failed = true;
            result.detail = sectionDetail(i, section.fault);
            result.reason = sectionReason(i, section.fault);
            result.stopOffset = place.start;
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
