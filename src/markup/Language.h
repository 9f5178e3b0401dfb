#pragma once

// The four languages of a schema entry and everything that is fixed per
// language: captions, the key of its section in a schema file, and the index
// of its controls. This table is the one place that holds these facts.

#include <QStringView>
#include <array>
#include <cstddef>

enum class Language
{
    English = 0,
    French = 1,
    German = 2,
    Italian = 3
};

struct LanguageInfo
{
    Language language;
    QStringView name;           // "English"; also the caption of the editing page
    QStringView previewCaption; // "English Parsed"
    QStringView sectionKey;     // "lang_english ", trailing space included
};

inline constexpr std::size_t LanguageCount = 4;

inline constexpr std::array<LanguageInfo, LanguageCount> Languages = {{
    {Language::English, u"English", u"English Parsed", u"lang_english "},
    {Language::French, u"French", u"French Parsed", u"lang_french "},
    {Language::German, u"German", u"German Parsed", u"lang_german "},
    {Language::Italian, u"Italian", u"Italian Parsed", u"lang_italian "},
}};

// Every section key begins with this; the loader recognises section lines by it.
inline constexpr QStringView SectionKeyPrefix = u"lang_";

constexpr int indexOf(Language language)
{
    return static_cast<int>(language);
}

constexpr const LanguageInfo &languageInfo(Language language)
{
    return Languages[static_cast<std::size_t>(language)];
}

// Valid for 0 to 3 only.
constexpr Language languageAt(int index)
{
    return static_cast<Language>(index);
}

// The rich text boxes form one array: the editing box of a language has the
// language's index, its preview box that index plus 4.
inline constexpr int PreviewBoxOffset = 4;
constexpr int editingBoxIndex(Language language)
{
    return indexOf(language);
}
constexpr int previewBoxIndex(Language language)
{
    return indexOf(language) + PreviewBoxOffset;
}
constexpr bool isPreviewBox(int boxIndex)
{
    return boxIndex >= PreviewBoxOffset;
}

// Colour boxes: red, green and blue of language i are 3i, 3i + 1 and 3i + 2.
enum class ColourComponent
{
    Red = 0,
    Green = 1,
    Blue = 2
};
constexpr int colourBoxIndex(Language language, ColourComponent component)
{
    return 3 * indexOf(language) + static_cast<int>(component);
}
