// Loading arbitrary bytes as a schema file. A load either fails, giving whole
// sections up to and including the first that does not fit and saying why,
// or gives exactly four complete sections, and it gives what a reading of the
// file by the format's rules, position by position, gives. An accepted file,
// applied to a document, is either refused at save (a line break in its font
// name or a title, or a body that would read as a title) or saved and loaded
// again to give back the same document.

#include "FuzzCheck.h"
#include "schema/DocumentLoadTarget.h"
#include "schema/SchemaFile.h"
#include "schema/SchemaLoader.h"
#include "schema/Windows1252.h"

#include <QDateTime>
#include <algorithm>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

// The window's font list.
const QStringList &fontList()
{
    static const QStringList list = {u"Papyrus14"_s, u"Papyrus20"_s, u"SmallFont10"_s,
                                     u"MediumFont14"_s, u"MediumFont16"_s};
    return list;
}

// What the window holds before loading: a font that is not in the list, and
// an empty English title beside three others, so that sections without a
// title marker are seen against both.
const SchemaDocument &priorDocument()
{
    static const SchemaDocument document = [] {
        SchemaDocument prior;
        prior.schemaName = u"prior"_s;
        prior.folder = u"/prior"_s;
        prior.fontName = u"Font"_s;
        prior.entry(Language::English) = {QString(), u"prior English"_s};
        prior.entry(Language::French) = {u"prior French title"_s, u"prior French"_s};
        prior.entry(Language::German) = {u"prior German title"_s, QString()};
        prior.entry(Language::Italian) = {u"prior Italian title"_s, u"prior Italian"_s};
        return prior;
    }();
    return document;
}

const QDateTime &moment()
{
    static const QDateTime stamp(QDate(2005, 9, 1), QTime(14, 5, 9), Qt::UTC);
    return stamp;
}

// The index that loading selects for a font name: the first entry equal to
// it without regard to case.
std::optional<qsizetype> listIndexOf(const QString &fontName)
{
    for (qsizetype i = 0; i < fontList().size(); ++i) {
        if (fontName.compare(fontList()[i], Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

// The format's reading rules, with positions counted from 1 as they are
// stated. The text from position p on; empty past the end.
QStringView fromPosition(QStringView text, qsizetype p)
{
    return p > text.size() ? QStringView() : text.sliced(p - 1);
}

// The position of the first c among the first within characters, or 0.
qsizetype positionOf(QStringView text, QChar c, qsizetype within)
{
    for (qsizetype p = 1; p <= std::min(within, text.size()); ++p)
        if (text[p - 1] == c)
            return p;
    return 0;
}

SectionResult referenceSection(QStringView section, Language language)
{
    SectionResult result;
    const qsizetype space = positionOf(section, u' ', 20);
    const qsizetype p = space == 0 ? 21 : space;
    QStringView t = fromPosition(section, p + 22);

    // The font marker ends at the first ">", which stands after "\n<font=";
    // without any (position 0) the section does not fit either.
    qsizetype g = positionOf(t, u'>', t.size());
    if (g - 9 < 0) {
        result.fault = SectionFault::FontMarker;
        return result;
    }
    result.fontName = t.sliced(8, g - 9).toString();
    result.fontIndex = listIndexOf(*result.fontName);
    t = fromPosition(t, g + 3);

    if (t.mid(3, 5).compare(u"title"_s, Qt::CaseInsensitive) == 0) {
        g = positionOf(t, u'>', t.size());
        const qsizetype first = language == Language::Italian ? 12 : 10;
        if (g - first < 0) {
            result.fault = SectionFault::TitleMarker;
            return result;
        }
        result.title = t.sliced(first - 1, g - first).toString();
        t = fromPosition(t, g + 3);
    } else {
        result.title = QString();
    }

    const QString end = language == Language::Italian ? u"\""_s : u"\\n\""_s;
    if (!t.endsWith(end)) {
        result.fault = SectionFault::NoClosingQuote;
        return result;
    }
    result.body = t.chopped(end.size()).toString();
    return result;
}

LoadResult referenceLoad(QByteArrayView bytes)
{
    const QString text = Windows1252::decode(bytes);
    LoadResult result;
    result.failed = true;

    // Lines end at CR LF, or in a file where none does at LF; after the last
    // one nothing is left over.
    const QString lineEnd = !text.contains(u"\r\n"_s) && text.contains(u'\n') ? u"\n"_s : u"\r\n"_s;
    QStringList lines;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = text.indexOf(lineEnd, start);
        lines.append(text.mid(start, end < 0 ? -1 : end - start));
        start = end < 0 ? text.size() : end + lineEnd.size();
    }
    if (lines.size() < 3)
        return result;
    // Empty lines after the last section are no part of it.
    qsizetype used = lines.size();
    while (used > 3 && lines[used - 1].isEmpty())
        --used;
    const bool anySection =
        std::any_of(lines.cbegin() + 3, lines.cbegin() + used,
                    [](const QString &line) { return line.startsWith(u"lang_"_s); });
    if (anySection)
        lines.resize(used);

    QStringList sections;
    for (qsizetype i = 3; i < lines.size(); ++i) {
        if (lines[i].startsWith(u"lang_"_s)) {
            if (sections.size() == 4)
                return result;
            sections.append(lines[i]);
        } else if (sections.isEmpty()) {
            return result;
        } else {
            sections.last() += u"\r\n"_s + lines[i];
        }
    }

    for (int i = 0; i < 4; ++i) {
        if (i < sections.size()) {
            result.sections.append(referenceSection(sections[i], languageAt(i)));
        } else {
            SectionResult missing;
            missing.fault = SectionFault::Missing;
            result.sections.append(missing);
        }
        if (!result.sections.constLast().complete())
            return result;
    }
    result.failed = false;
    return result;
}

void checkShape(const LoadResult &result)
{
    FUZZ_CHECK(result.sections.size() <= qsizetype(LanguageCount));
    for (qsizetype i = 0; i < result.sections.size(); ++i) {
        const SectionResult &section = result.sections[i];
        if (section.fontIndex)
            FUZZ_CHECK(*section.fontIndex >= 0 && *section.fontIndex < fontList().size() &&
                       section.fontName &&
                       section.fontName->compare(fontList()[*section.fontIndex],
                                                 Qt::CaseInsensitive) == 0);
        FUZZ_CHECK(section.complete() == (section.fault == SectionFault::None));
        if (i + 1 < result.sections.size())
            FUZZ_CHECK(section.complete());
    }
    // A failed load says why; a load that succeeds says nothing.
    FUZZ_CHECK(result.failed == !result.detail.isEmpty());
    if (result.failed)
        FUZZ_CHECK(result.sections.isEmpty() || !result.sections.constLast().complete());
    else
        FUZZ_CHECK(result.sections.size() == qsizetype(LanguageCount) &&
                   result.sections.constLast().complete());
}

// Applying writes only what the sections give, in language order.
void checkApplied(const LoadResult &result, const SchemaDocument &document)
{
    const SchemaDocument &prior = priorDocument();
    FUZZ_CHECK(document.schemaName == prior.schemaName && document.folder == prior.folder);

    QString font = prior.fontName;
    for (qsizetype i = 0; i < qsizetype(LanguageCount); ++i) {
        const LanguageEntry &entry = document.entries[std::size_t(i)];
        const LanguageEntry &before = prior.entries[std::size_t(i)];
        if (i >= result.sections.size()) {
            FUZZ_CHECK(entry == before);
            continue;
        }
        const SectionResult &section = result.sections[i];
        if (section.fontIndex)
            font = fontList()[*section.fontIndex];
        else if (section.fontName)
            font = *section.fontName;
        FUZZ_CHECK(entry.title == section.title.value_or(before.title));
        FUZZ_CHECK(entry.body == section.body.value_or(before.body));
    }
    FUZZ_CHECK(document.fontName == font);
}

void checkRoundTrip(const SchemaDocument &document)
{
    // Every byte decodes to a character of the code page, a loaded title or
    // font name holds no ">", and the name is the prior one. What a loaded
    // document can still hold that a file cannot store is a line break in its
    // font name or a title (from a section over several lines), or a body
    // behind an empty title marker that reads as a title marker itself.
    using Reason = UnstorableText::Reason;
    using Field = UnstorableText::Field;
    if (const auto unstorable = findUnstorable(document)) {
        FUZZ_CHECK((unstorable->reason == Reason::LineBreak &&
                    (unstorable->field == Field::Font || unstorable->field == Field::Title)) ||
                   (unstorable->reason == Reason::PassesForTitle &&
                    document.entries[std::size_t(indexOf(unstorable->language))].title.isEmpty()));
        FUZZ_CHECK(storageRefusal(document) == unstorable->message());
        return;
    }
    FUZZ_CHECK(!storageRefusal(document));
    const QByteArray saved = Windows1252::encode(schemaFileText(document, moment()));
    const LoadResult again = loadSchemaBytes(saved, fontList());
    checkShape(again);
    FUZZ_CHECK(again.loaded());

    const std::optional<qsizetype> fontIndex = listIndexOf(document.fontName);
    for (const LanguageInfo &info : Languages) {
        const LanguageEntry &entry = document.entry(info.language);
        const SectionResult &section = again.sections[indexOf(info.language)];
        FUZZ_CHECK(section.fontIndex == fontIndex);
        FUZZ_CHECK(section.fontName == document.fontName);
        FUZZ_CHECK(section.title == entry.title);
        FUZZ_CHECK(section.body == entry.body);
    }

    SchemaDocument back = document;
    DocumentLoadTarget into(back, fontList());
    applyLoad(again, into);
    FUZZ_CHECK(back == document);
    FUZZ_CHECK(Windows1252::encode(schemaFileText(back, moment())) == saved);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const LoadResult result = loadSchemaBytes(bytes, fontList());
    checkShape(result);
    const LoadResult reference = referenceLoad(bytes);
    FUZZ_CHECK(result.failed == reference.failed && result.sections == reference.sections);

    SchemaDocument document = priorDocument();
    DocumentLoadTarget into(document, fontList());
    applyLoad(result, into);
    checkApplied(result, document);

    if (result.loaded())
        checkRoundTrip(document);
    return 0;
}
