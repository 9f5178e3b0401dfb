// Random documents, written as schema file text in the code page and loaded
// back, come back as they were: in every language, with every character of
// the code page, line breaks and markers. The generator also makes, now and
// then, the texts that the format cannot carry: a ">" or a line break in a
// title or the font name, a line break, a control character or a "/" in the
// name, a body line beginning with "lang_", and a body whose characters 4 to
// 8 spell "title" behind an empty title. Each of those is refused at save
// with its message, writing nothing.

#include "markup/Markers.h"
#include "schema/DocumentLoadTarget.h"
#include "schema/SchemaFile.h"
#include "schema/SchemaLoader.h"
#include "schema/SchemaMarkers.h"
#include "schema/Windows1252.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <bitset>
#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 Seed = 20050901;
constexpr int DocumentCount = 10000;

const QStringList FontList = {u"Papyrus14"_s, u"Papyrus20"_s, u"SmallFont10"_s, u"MediumFont14"_s,
                              u"MediumFont16"_s};

QDateTime moment()
{
    return QDateTime(QDate(2005, 9, 1), QTime(14, 5, 9));
}

// What the window holds before loading: a font that is not in the list, and
// titles that a section without a title marker empties.
SchemaDocument priorDocument()
{
    SchemaDocument prior;
    prior.schemaName = u"prior"_s;
    prior.folder = u"/prior"_s;
    prior.fontName = u"Font"_s;
    for (const LanguageInfo &info : Languages)
        prior.entry(info.language) = {u"prior title "_s + info.name.toString(), u"prior body"_s};
    return prior;
}

class DocumentGenerator
{
public:
    explicit DocumentGenerator(quint32 seed) : m_random(seed) {}

    SchemaDocument document()
    {
        SchemaDocument document;
        document.schemaName = name();
        document.fontName = fontName();
        for (const LanguageInfo &info : Languages) {
            LanguageEntry &entry = document.entry(info.language);
            entry.title = below(3) == 0 ? QString() : line(4);
            entry.body = body(entry.title.isEmpty());
        }
        return document;
    }

private:
    int below(int bound) { return int(m_random.bounded(bound)); }

    // Whether to make, this once, what the format cannot carry.
    bool hazard() { return below(40) == 0; }

    // Any character of the code page.
    QChar character() { return QChar(Windows1252::toUnicode(uchar(below(256)))); }

    QString characters(int most)
    {
        QString text;
        for (int i = below(most) + 1; i > 0; --i)
            text += character();
        return text;
    }

    QString colourMarker()
    {
        const auto component = [this] { return QString::number(below(256)); };
        return Markers::colour(component(), component(), component());
    }

    // text with piece put in at a random place.
    QString inserted(QString text, QStringView piece)
    {
        return text.insert(below(int(text.size()) + 1), piece);
    }

    // Text such as a title or a font name holds: without line breaks or
    // ">", but now and then with one.
    QString line(int mostPieces)
    {
        static const QStringView Pieces[] = {
            Markers::Escape,
            Markers::ColourOpen,
            Markers::FontOpen,
            Markers::TitleOpen,
            u"lang_",
            u"lang_italian ",
            u"\"",
            u",",
            u" ",
            u"title",
            Markers::PageBreakLine,
        };
        QString text;
        for (int i = below(mostPieces + 1); i > 0; --i)
            text += below(2) == 0 ? characters(6) : Pieces[below(std::size(Pieces))].toString();
        text.remove(u'>');
        text.remove(u'\r');
        text.remove(u'\n');
        static const QStringView Hazards[] = {u">", u"\r", u"\n", u"\r\n"};
        if (hazard())
            text = inserted(text, Hazards[below(std::size(Hazards))]);
        return text;
    }

    // A name without control characters, but now and then with one.
    QString name()
    {
        QString text = line(6);
        text.removeIf([](QChar c) { return c.unicode() < 0x20 || c == u'/'; });
        if (hazard()) {
            const QChar spoiler = below(2) == 0 ? QChar(char16_t(below(0x20))) : QChar(u'/');
            text = inserted(text, QStringView(&spoiler, 1));
        }
        return text;
    }

    // A list entry in any case, or a name of its own.
    QString fontName()
    {
        if (below(2) == 0)
            return line(3);
        QString name = FontList[below(int(FontList.size()))];
        for (QChar &c : name)
            c = below(2) == 0 ? c.toLower() : c.toUpper();
        return name;
    }

    QString body(bool titleEmpty)
    {
        static const QStringView Pieces[] = {
            Markers::LeftJustify,
            Markers::Center,
            Markers::RightJustify,
            Markers::ColourReset,
            Markers::LineBreak,
            Markers::Paragraph,
            Markers::PageBreak,
            Markers::Escape,
            Markers::ColourOpen,
            Markers::Close,
            Markers::FontOpen,
            Markers::TitleOpen,
            u"\r",
            u"\r\n",
            u"\n",
            u"\r\n\r\n",
            u"lang_",
            u"lang_english ",
            u"\"",
            u",",
            u">",
            u"Subtitles",
            u"xxxTITLE",
        };
        QString text;
        for (int i = below(24); i > 0; --i) {
            switch (below(8)) {
            case 0:
                text += colourMarker();
                break;
            case 1:
                text += SchemaMarkers::font(line(2));
                break;
            case 2:
                text += SchemaMarkers::title(line(2), languageAt(below(4)));
                break;
            case 3:
            case 4:
                text += characters(12);
                break;
            default:
                text += Pieces[below(std::size(Pieces))];
                break;
            }
        }
        // A line that begins with "lang_" opens a section.
        if (hazard())
            text = inserted(text, u"\r\nlang_");
        else
            text.replace(u"\r\nlang_"_s, u"\r\n_lang_"_s);
        // Behind an empty title nothing is written that could pass for one.
        if (!hazard()) {
            while (titleEmpty && text.mid(3, 5).compare(u"title"_s, Qt::CaseInsensitive) == 0)
                text.prepend(u'x');
        }
        return text;
    }

    QRandomGenerator m_random;
};

std::optional<qsizetype> listIndexOf(const QString &fontName)
{
    for (qsizetype i = 0; i < FontList.size(); ++i) {
        if (fontName.compare(FontList[i], Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

// The document as loading onto the prior one leaves it: the name and folder
// stay, and the font is the list's spelling of it or, when the list lacks
// it, the file's.
SchemaDocument expectedAfterLoad(const SchemaDocument &saved, const SchemaDocument &prior)
{
    SchemaDocument expected = saved;
    expected.schemaName = prior.schemaName;
    expected.folder = prior.folder;
    const std::optional<qsizetype> font = listIndexOf(saved.fontName);
    if (font)
        expected.fontName = FontList[*font];
    return expected;
}

QString shown(const QString &text)
{
    QString result;
    for (QChar c : text) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            result += u"\\x"_s + QString::number(c.unicode(), 16).rightJustified(2, u'0');
        else
            result += c;
    }
    return result;
}

// The first field in which two documents differ.
QString difference(const SchemaDocument &actual, const SchemaDocument &expected)
{
    if (actual.fontName != expected.fontName)
        return u"font \"%1\", expected \"%2\""_s.arg(shown(actual.fontName),
                                                     shown(expected.fontName));
    for (const LanguageInfo &info : Languages) {
        const LanguageEntry &a = actual.entry(info.language);
        const LanguageEntry &e = expected.entry(info.language);
        if (a.title != e.title)
            return u"%1 title \"%2\", expected \"%3\""_s.arg(info.name, shown(a.title),
                                                             shown(e.title));
        if (a.body != e.body)
            return u"%1 body \"%2\", expected \"%3\""_s.arg(info.name, shown(a.body),
                                                            shown(e.body));
    }
    return u"name or folder"_s;
}

} // namespace

class TestRoundtripProperty : public QObject
{
    Q_OBJECT

private slots:
    void randomDocumentsComeBack();
};

void TestRoundtripProperty::randomDocumentsComeBack()
{
    const SchemaDocument prior = priorDocument();
    const QDateTime stamp = moment();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::bitset<256> bytesUsed;
    std::map<UnstorableText::Reason, int> refusals;
    int nameRefusals = 0;
    int stored = 0;
    for (int i = 0; i < DocumentCount; ++i) {
        // One generator per document, so that a failing one can be made again
        // on its own.
        const quint32 seed = Seed + quint32(i);
        SchemaDocument document = DocumentGenerator(seed).document();
        const auto fail = [&](const QString &what) {
            QFAIL(qPrintable(
                u"document %1 of seed %2 (generator seed %3): %4"_s.arg(i).arg(Seed).arg(seed).arg(
                    what)));
        };

        // A name that reaches out of its folder is refused before its text.
        if (const auto refusal = schemaNameRefusal(document.schemaName, SchemaUse::Save)) {
            ++nameRefusals;
            document.folder = dir.path();
            const SaveResult result = saveSchema(document, stamp);
            if (result.saved || result.message != *refusal || !result.detail.isEmpty())
                return fail(u"name not refused: "_s + result.message);
            if (!QDir(dir.path()).isEmpty())
                return fail(u"a refused save wrote a file"_s);
            continue;
        }
        if (const auto unstorable = findUnstorable(document)) {
            if (unstorable->reason == UnstorableText::Reason::Unencodable)
                return fail(u"unencodable"_s);
            ++refusals[unstorable->reason];
            // Refused with its message and nothing else: no file, no detail.
            document.folder = dir.path();
            const SaveResult result = saveSchema(document, stamp);
            if (result.saved || result.message != unstorable->message() || !result.detail.isEmpty())
                return fail(u"not refused: "_s + result.message);
            if (!QDir(dir.path()).isEmpty())
                return fail(u"a refused save wrote a file"_s);
            continue;
        }
        ++stored;

        const QByteArray file = Windows1252::encode(schemaFileText(document, stamp));
        const LoadResult result = loadSchemaBytes(file, FontList);
        if (!result.loaded() || result.sections.size() != 4)
            return fail(u"did not load: "_s + result.detail);

        SchemaDocument loaded = prior;
        DocumentLoadTarget into(loaded, FontList);
        applyLoad(result, into);
        const SchemaDocument expected = expectedAfterLoad(document, prior);
        if (loaded != expected)
            return fail(difference(loaded, expected));

        for (const char byte : file)
            bytesUsed.set(uchar(byte));
    }
    QVERIFY2(bytesUsed.all(), "the documents did not use every character of the code page");
    // Most documents are stored, and every kind of refusal is made.
    QVERIFY2(stored > DocumentCount / 2, qPrintable(QString::number(stored)));
    using Reason = UnstorableText::Reason;
    for (const Reason reason : {Reason::CloseMark, Reason::LineBreak, Reason::ControlCharacter,
                                Reason::PassesForTitle, Reason::SectionLine})
        QVERIFY2(refusals[reason] > 0, qPrintable(QString::number(int(reason))));
    QVERIFY(nameRefusals > 0);
}

QTEST_GUILESS_MAIN(TestRoundtripProperty)
#include "test_roundtrip_property.moc"
