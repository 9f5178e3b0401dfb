#pragma once

// The four languages of a schema entry and everything that is fixed per
// language in the core: its name and the key of its section in a schema
// file. This table is the one place that holds these facts.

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
    QStringView name;       // "English"
    QStringView sectionKey; // "lang_english ", trailing space included
};

inline constexpr std::size_t LanguageCount = 4;

inline constexpr std::array<LanguageInfo, LanguageCount> Languages = {{
    {Language::English, u"English", u"lang_english "},
    {Language::French, u"French", u"lang_french "},
    {Language::German, u"German", u"lang_german "},
    {Language::Italian, u"Italian", u"lang_italian "},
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
