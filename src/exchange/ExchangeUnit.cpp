/*
 * Converts fields and languages to the names an exchange file uses and back, and finds the first
 * character XML cannot hold. The lookups by name return nothing for a name they do not know, so a
 * caller must handle that case. Nothing here keeps state.
 */
#include "exchange/ExchangeUnit.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Indexed by indexOf(Language) in both directions, so the codes must stay in that order.
constexpr std::array<QStringView, LanguageCount> LanguageCodes = {u"en", u"fr", u"de", u"it"};

} // namespace

QString unitFieldName(UnitField field)
{
    return field == UnitField::Title ? u"title"_s : u"body"_s;
}

std::optional<UnitField> unitFieldNamed(QStringView name)
{
    if (name == u"title")
        return UnitField::Title;
    if (name == u"body")
        return UnitField::Body;
    return std::nullopt;
}

QString unitName(const QString &schemaPath, UnitField field)
{
    return schemaPath + u'#' + unitFieldName(field);
}

QString languageCode(Language language)
{
    return LanguageCodes[std::size_t(indexOf(language))].toString();
}

std::optional<Language> languageOfCode(QStringView code)
{
    // The primary subtag decides: a region or script behind it does not.
    qsizetype end = 0;
    // Both "fr-FR" and "fr_FR" stop at 2 and leave "fr"; an empty code leaves an empty subtag,
    // which matches no language.
    while (end < code.size() && code[end] != u'-' && code[end] != u'_')
        ++end;
    const QStringView primary = code.first(end);
    for (const LanguageInfo &info : Languages) {
        if (primary.compare(LanguageCodes[std::size_t(indexOf(info.language))],
                            Qt::CaseInsensitive) == 0)
            return info.language;
    }
    return std::nullopt;
}

std::optional<qsizetype> firstUncarriable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool control = c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
        if (control || c == 0xFFFE || c == 0xFFFF)
            return i;
        // A lone surrogate is no character at all.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                // Steps over the low half too, which would otherwise be reported as a lone one.
                ++i;
                continue;
            }
            return i;
        }
        if (QChar::isLowSurrogate(c))
            return i;
    }
    return std::nullopt;
}
