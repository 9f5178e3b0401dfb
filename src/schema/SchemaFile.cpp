#include "schema/SchemaFile.h"

#include "markup/Markers.h"
#include "schema/AtomicWrite.h"
#include "schema/SchemaLoader.h"
#include "schema/SchemaMarkers.h"
#include "schema/Windows1252.h"

#include <QDir>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView LineEnd = u"\r\n";
constexpr QStringView FileExtension = u".sch";
constexpr QStringView HeaderLines[] = {u"VERSION 2.0", u"TextEntry"};

// Whether a path may begin with two separators of its own, as a network path
// does on Windows.
#ifdef Q_OS_WIN
constexpr bool PathsBeginWithTwoSeparators = true;
#else
constexpr bool PathsBeginWithTwoSeparators = false;
#endif

// Every section but the Italian one ends its text with an escape; the game
// reads the Italian section without it.
bool endsWithEscape(Language language)
{
    return language != Language::Italian;
}

QString codePointName(char32_t codePoint)
{
    return u"U+"_s + QString::number(codePoint, 16).toUpper().rightJustified(4, u'0');
}

QString describeCharacter(char32_t codePoint)
{
    const bool printable = QChar::isPrint(codePoint) && !QChar::isSurrogate(codePoint);
    const QString shown =
        printable ? u"\u201C"_s + QString::fromUcs4(&codePoint, 1) + u"\u201D "_s : QString();
    return shown + u'(' + codePointName(codePoint) + u')';
}

// The code point at i, joining a surrogate pair; a lone surrogate stands for
// itself.
char32_t codePointAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i + 1]);
    return c.unicode();
}

using Field = UnstorableText::Field;
using Reason = UnstorableText::Reason;

// What a field may not hold beyond what the code page lacks.
struct Forbidden
{
    bool lineBreak = false; // splits the file's line
    bool closeMark = false; // ends the marker that holds the field
    bool control = false;   // cuts a file name
};

constexpr Forbidden forbiddenIn(Field field)
{
    switch (field) {
    case Field::Name:
        return {true, false, true};
    case Field::Font:
    case Field::Title:
        return {true, true, false};
    case Field::Body:
        break;
    }
    return {};
}

// The first character of a field that a schema file cannot store in it.
std::optional<UnstorableText> scanField(QStringView text, Field field, Language language)
{
    const Forbidden forbidden = forbiddenIn(field);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        std::optional<Reason> reason;
        if (c >= 0x80 && !Windows1252::fromUnicode(c))
            reason = Reason::Unencodable;
        else if (forbidden.lineBreak && (c == u'\r' || c == u'\n'))
            reason = Reason::LineBreak;
        else if (forbidden.closeMark && c == u'>')
            reason = Reason::CloseMark;
        else if (forbidden.control && c < 0x20)
            reason = Reason::ControlCharacter;
        if (reason)
            return UnstorableText{field, language, *reason, codePointAt(text, i)};
    }
    return std::nullopt;
}

// A body that the loader would read back as something else.
std::optional<Reason> misreadBody(const LanguageEntry &entry)
{
    // Without a title no title marker is written, so the body's characters
    // are where the loader looks for one.
    if (entry.title.isEmpty() && readsAsTitleMarker(entry.body))
        return Reason::PassesForTitle;
    // The loader opens a section at every line that begins with "lang_".
    if (entry.body.contains(LineEnd.toString().append(SectionKeyPrefix)))
        return Reason::SectionLine;
    return std::nullopt;
}

QString fieldName(Field field, Language language)
{
    switch (field) {
    case Field::Name:
        return u"The schema name"_s;
    case Field::Font:
        return u"The font name"_s;
    case Field::Title:
        return u"The "_s + languageInfo(language).name.toString() + u" title"_s;
    case Field::Body:
        break;
    }
    return u"The "_s + languageInfo(language).name.toString() + u" text"_s;
}

// "a title", "a font name", "a schema name".
QString fieldKind(Field field)
{
    switch (field) {
    case Field::Name:
        return u"a schema name"_s;
    case Field::Font:
        return u"a font name"_s;
    case Field::Title:
        return u"a title"_s;
    case Field::Body:
        break;
    }
    return u"a text"_s;
}

} // namespace

QString messagePath(const QString &path)
{
    const QString slashed = QDir::fromNativeSeparators(path);
    QString shown;
    shown.reserve(slashed.size());
    for (qsizetype i = 0; i < slashed.size(); ++i) {
        const bool networkPrefix = PathsBeginWithTwoSeparators && i == 1;
        if (slashed[i] == u'/' && i > 0 && slashed[i - 1] == u'/' && !networkPrefix)
            continue;
        shown.append(slashed[i]);
    }
    return QDir::toNativeSeparators(shown);
}

QString saveFailureDetail(const QString &path, const QString &reason)
{
    return u"Could not write "_s + messagePath(path) + u": "_s + reason + u'.';
}

QString schemaNameOf(const QString &nameBoxText)
{
    if (nameBoxText.endsWith(FileExtension, Qt::CaseInsensitive))
        return nameBoxText.chopped(FileExtension.size());
    return nameBoxText;
}

QString nameBoxTextOf(const QString &schemaName)
{
    // A name that itself ends in ".sch" keeps it only behind a second one.
    if (schemaName.endsWith(FileExtension, Qt::CaseInsensitive))
        return schemaName + FileExtension.toString();
    return schemaName;
}

std::optional<QString> schemaNameRefusal(const QString &schemaName, SchemaUse use)
{
    const bool saving = use == SchemaUse::Save;
    const QString nothingDone = saving ? u" Nothing was saved."_s : u" Nothing was loaded."_s;
    // The path joins folder, separator and name as they are: a separator in
    // the name would go on into a folder below or beside the chosen one.
    for (const QChar c : schemaName) {
        if (c == u'/' || c == QDir::separator())
            return u"The schema name holds a \""_s + c + u"\", which would "_s +
                   (saving ? u"save into"_s : u"load from"_s) + u" another folder."_s + nothingDone;
    }
    if (schemaName == u"."_s || schemaName == u".."_s)
        return u"The schema name \""_s + schemaName + u"\" names a folder, not a schema file."_s +
               nothingDone;
    return std::nullopt;
}

std::optional<QString> checkSchemaLocation(const QString &folder, const QString &schemaName,
                                           SchemaUse use)
{
    if (folder.isEmpty() || schemaName.isEmpty())
        return MissingLocationMessage.toString();
    return schemaNameRefusal(schemaName, use);
}

QString schemaFilePath(const QString &folder, const QString &schemaName)
{
    return folder + QDir::separator() + schemaName + FileExtension.toString();
}

QString FormatStampDate(QDate date)
{
    // The stamp is cut out of the day-first form: year, month and day by
    // their places in "dd/mm/yyyy".
    const QString dayFirst = date.toString(u"dd/MM/yyyy");
    return dayFirst.mid(6) + u'-' + dayFirst.mid(3, 2) + u'-' + dayFirst.mid(0, 2);
}

QString formatStamp(const QDateTime &moment)
{
    return FormatStampDate(moment.date()) + u' ' + moment.time().toString(u"HH:mm:ss");
}

QString schemaFileText(const SchemaDocument &document, const QDateTime &moment)
{
    // The stamp, the opening quote and the font marker are the same in every
    // section. The stamp with its space and the quote is always 21
    // characters wide: the loader skips exactly that many.
    const QString head = formatStamp(moment) + u" \""_s + SchemaMarkers::font(document.fontName);

    QString text;
    for (QStringView line : HeaderLines) {
        text += line;
        text += LineEnd;
    }
    text += document.schemaName;
    text += LineEnd;
    for (const LanguageInfo &info : Languages) {
        const LanguageEntry &entry = document.entry(info.language);
        text += info.sectionKey;
        text += head;
        if (!entry.title.isEmpty())
            text += SchemaMarkers::title(entry.title, info.language);
        text += entry.body;
        if (endsWithEscape(info.language))
            text += Markers::Escape;
        text += u'"';
        text += LineEnd;
    }
    return text;
}

QString UnstorableText::message() const
{
    const QString where = fieldName(field, language);
    QString what;
    switch (reason) {
    case Reason::Unencodable:
        what = u" holds the character "_s + describeCharacter(codePoint) +
               u", which a schema file cannot store"_s;
        break;
    case Reason::CloseMark:
        what = u" holds a \">\", which a schema file cannot store in "_s + fieldKind(field);
        break;
    case Reason::LineBreak:
        what = u" holds a line break, which a schema file cannot store in "_s + fieldKind(field);
        break;
    case Reason::ControlCharacter:
        what = u" holds the control character "_s + codePointName(codePoint) +
               u", which a schema file cannot store in "_s + fieldKind(field);
        break;
    case Reason::PassesForTitle: {
        const QString name = languageInfo(language).name.toString();
        return u"The "_s + name + u" title is empty and the "_s + name +
               u" text holds \"title\" at characters 4 to 8, which a schema file would read as "
               u"a title. Nothing was saved."_s;
    }
    case Reason::SectionLine:
        what = u" holds a line beginning with \"lang_\", which a schema file would read as a "
               u"new section"_s;
        break;
    }
    return where + what + u". Nothing was saved."_s;
}

std::optional<UnstorableText> findUnstorable(const SchemaDocument &document)
{
    if (auto found = scanField(document.schemaName, Field::Name, Language::English))
        return found;
    if (auto found = scanField(document.fontName, Field::Font, Language::English))
        return found;
    for (const LanguageInfo &info : Languages) {
        const LanguageEntry &entry = document.entry(info.language);
        if (auto found = scanField(entry.title, Field::Title, info.language))
            return found;
        if (auto found = scanField(entry.body, Field::Body, info.language))
            return found;
        if (const auto reason = misreadBody(entry))
            return UnstorableText{Field::Body, info.language, *reason, 0};
    }
    return std::nullopt;
}

std::optional<QString> storageRefusal(const SchemaDocument &document)
{
    if (auto refusal = schemaNameRefusal(document.schemaName, SchemaUse::Save))
        return refusal;
    if (const auto found = findUnstorable(document))
        return found->message();
    return std::nullopt;
}

SaveResult saveSchema(const SchemaDocument &document, const QDateTime &moment)
{
    if (const auto refusal = storageRefusal(document))
        return {false, *refusal, {}};
    return saveStorableSchema(document, moment);
}

SaveResult saveStorableSchema(const SchemaDocument &document, const QDateTime &moment)
{
    const QByteArray bytes = Windows1252::encode(schemaFileText(document, moment));

    const QString path = schemaFilePath(document.folder, document.schemaName);
    QSaveFile file(path);
    if (const auto reason = writeAtomically(file, bytes))
        return {false, SaveFailedMessage.toString(), saveFailureDetail(path, *reason)};
    return {true, {}, {}};
}
