#pragma once

// Facts of the window's controls that the core has no use for: which member
// of each control array belongs to which language, the captions of the
// tabs, the Enter key's code in a rich text box's KeyPress, the numbering of
// SelAlignment, and the texts of the colour check.

#include "markup/Language.h"
#include "preview/RenderPreview.h"

#include <QStringView>
#include <array>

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
inline constexpr std::array<ColourComponent, 3> ColourComponents = {
    ColourComponent::Red, ColourComponent::Green, ColourComponent::Blue};
constexpr int colourBoxIndex(Language language, ColourComponent component)
{
    return 3 * indexOf(language) + static_cast<int>(component);
}

// A language's editing page bears the language's name; its preview page this.
constexpr QStringView previewCaption(Language language)
{
    constexpr std::array<QStringView, LanguageCount> Captions = {
        u"English Parsed", u"French Parsed", u"German Parsed", u"Italian Parsed"};
    return Captions[std::size_t(indexOf(language))];
}

// The character code of the Enter key as a rich text box reports it.
inline constexpr int EnterKeyCode = 13;

// A rich text box's SelAlignment value of an alignment: 0 left, 1 right, 2 centre.
constexpr int selAlignmentOf(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Left:
        return 0;
    case Alignment::Right:
        return 1;
    case Alignment::Center:
        return 2;
    }
    return 0;
}

inline constexpr QStringView ColourCheckMessage =
    u"You must enter values between 0 and 255 for the RGB boxes.";
inline constexpr QStringView ColourCheckTitle = u"Error.";
// What the boxes read after a colour marker was inserted.
inline constexpr QStringView ColourBoxReset = u"0";
