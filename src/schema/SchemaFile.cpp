#include "schema/SchemaFile.h"

#include "markup/Markers.h"
#include "schema/Windows1252.h"

#include <QDir>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView LineEnd = u"\r\n";
constexpr QStringView FileExtension = u".sch";
constexpr QStringView HeaderLines[] = {u"VERSION 2.0", u"TextEntry"};

// Every section but the Italian one ends its text with an escape; the game
// reads the Italian section without it.
bool endsWithEscape(Language language)
{
    return language != Language::Italian;
}

QString describeCharacter(char32_t codePoint)
{
    const QString hex = QString::number(codePoint, 16).toUpper().rightJustified(4, u'0');
    const bool printable = QChar::isPrint(codePoint) && !QChar::isSurrogate(codePoint);
    const QString shown =
        printable ? u"\u201C"_s + QString::fromUcs4(&codePoint, 1) + u"\u201D "_s : QString();
    return shown + u"(U+"_s + hex + u')';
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

std::optional<char32_t> unencodableIn(QStringView text)
{
    if (const auto offset = Windows1252::firstUnencodable(text))
        return codePointAt(text, *offset);
    return std::nullopt;
}

} // namespace

std::optional<QString> checkSchemaLocation(const QString &folder, const QString &schemaName)
{
    if (folder.isEmpty() || schemaName.isEmpty())
        return MissingLocationMessage.toString();
    return std::nullopt;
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
    const QString head = formatStamp(moment) + u" \""_s + Markers::font(document.fontName);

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
            text += Markers::title(entry.title, info.language);
        text += entry.body;
        if (endsWithEscape(info.language))
            text += Markers::Escape;
        text += u'"';
        text += LineEnd;
    }
    return text;
}

QString UnencodableCharacter::message() const
{
    QString where;
    switch (field) {
    case Field::Name:
        where = u"The schema name"_s;
        break;
    case Field::Font:
        where = u"The font name"_s;
        break;
    case Field::Title:
        where = u"The "_s + languageInfo(language).name.toString() + u" title"_s;
        break;
    case Field::Body:
        where = u"The "_s + languageInfo(language).name.toString() + u" text"_s;
        break;
    }
    return where + u" holds the character "_s + describeCharacter(codePoint) +
           u", which a schema file cannot store. Nothing was saved."_s;
}

std::optional<UnencodableCharacter> findUnencodable(const SchemaDocument &document)
{
    using Field = UnencodableCharacter::Field;
    if (const auto c = unencodableIn(document.schemaName))
        return UnencodableCharacter{Field::Name, Language::English, *c};
    if (const auto c = unencodableIn(document.fontName))
        return UnencodableCharacter{Field::Font, Language::English, *c};
    for (const LanguageInfo &info : Languages) {
        const LanguageEntry &entry = document.entry(info.language);
        if (const auto c = unencodableIn(entry.title))
            return UnencodableCharacter{Field::Title, info.language, *c};
        if (const auto c = unencodableIn(entry.body))
            return UnencodableCharacter{Field::Body, info.language, *c};
    }
    return std::nullopt;
}

SaveResult saveSchema(const SchemaDocument &document, const QDateTime &moment)
{
    if (const auto unencodable = findUnencodable(document))
        return {false, unencodable->message()};

    const QByteArray bytes = Windows1252::encode(schemaFileText(document, moment));

    // QSaveFile writes a temporary file beside the target and renames it over
    // the target only once everything is written, so a failure keeps the
    // former file whole. Without a direct-write fallback it never empties the
    // target first.
    QSaveFile file(schemaFilePath(document.folder, document.schemaName));
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return {false, SaveFailedMessage.toString()};
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return {false, SaveFailedMessage.toString()};
    }
    if (!file.commit())
        return {false, SaveFailedMessage.toString()};
    return {true, {}};
}
