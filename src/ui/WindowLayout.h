#pragma once

// The window's fixed layout: each control of frmMain with its kind, its
// container, its place, its caption or initial text, its tool tip and its
// place in the focus order. The window makes its controls and orders the Tab
// key from this table alone. The controls of a language page stand in it once
// and are made on each of the four pages, with the values that differ from
// one language to the next.

#include "markup/Language.h"
#include "schema/FontList.h"
#include "ui/WindowFacts.h"
#include "ui/WindowServices.h"

#include <QString>
#include <QStringView>
#include <array>
#include <concepts>
#include <cstddef>

// The window's client area, in twips.
inline constexpr int ClientWidth = 6315;
inline constexpr int ClientHeight = 7065;

// The tab control's two rows of tabs, in twips; the pages' controls start
// below them.
inline constexpr int TabRows = 2;
inline constexpr int TabRowHeight = 360;
inline constexpr int PageTop = TabRows * TabRowHeight;

inline constexpr QStringView PreviewToolTip = u"This is what your text will look like in-game";

enum class ControlKind
{
    Frame,
    Label,
    TextBox,   // keeps its whole text, however long
    ColourBox, // a text box for one colour component; its number is never saved
    Button,
    FlagButton,  // a marker button, pressed while its flag is on
    WrapButton,  // a button whose caption breaks into lines
    ComboBox,    // editable text over a drop-down list, FontList
    TabControl,  // the tab strip over the pages
    RichTextBox, // a box of the rtbText array
};

// What a control lies in. Places on a page are measured from the tab
// control's top-left corner, all others from their container's.
enum class Container
{
    Window,
    Frame1,
    LanguagePage, // each of the four language pages, tabs 0 to 3
    PreviewPage,  // each of the four preview pages, tabs 4 to 7
};

// Which member of its control array a control on the page of language i is.
enum class ArrayIndex
{
    Single,     // in no array: the object name is the name alone
    ByLanguage, // i
    Red,        // 3i
    Green,      // 3i + 1
    Blue,       // 3i + 2
    Preview,    // i + 4
};

enum class InitialState
{
    Enabled,
    Disabled,
};

// Where controls overlap, the one made later lies on top. Once all the
// controls of a container are made, its OnTop ones are lifted above the
// others in the table's order: where controls overlap by a pixel or more, the
// box that takes input lies on top, and the letters R, G and B stay readable
// to their left.
enum class Stacking
{
    AsMade,
    OnTop,
};

// Left, top, width and height in twips.
struct TwipsPlace
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// A value of a control for each language, English first. One value given
// alone stands for all four; outside the pages it is the only one.
template <typename T> class PerLanguage
{
public:
    constexpr PerLanguage() = default;
    template <typename U>
    requires std::convertible_to<const U &, T>
    constexpr PerLanguage(const U &all) : m_values{T(all), T(all), T(all), T(all)} {}
    constexpr PerLanguage(T english, T french, T german, T italian)
        : m_values{english, french, german, italian}
    {}

    constexpr T operator[](Language language) const
    {
        return m_values[std::size_t(indexOf(language))];
    }

private:
    std::array<T, LanguageCount> m_values{};
};

// One control, or one control of every language page or every preview page.
struct ControlLayout
{
    // The object name; for a member of an array its base: "cmdLeftJus" of
    // "cmdLeftJus_0".
    QStringView name{};
    ControlKind kind = ControlKind::Label;
    Container container = Container::Window;
    ArrayIndex index = ArrayIndex::Single;
    TwipsPlace place{};
    QStringView caption{}; // a caption, a frame's title or a box's initial text
    PerLanguage<QStringView> toolTip{};
    // The place in the focus order. Labels and the frame hold theirs but
    // never take the focus.
    PerLanguage<int> focus{};
    // What assistive technology calls the control where its caption does not
    // say it; %1 stands for the name of the page's language.
    QStringView accessibleName{};
    // A label's: the name of the control it names, a member of its own array
    // by the same index on the same page.
    QStringView buddy{};
    InitialState state = InitialState::Enabled;
    Stacking stacking = Stacking::AsMade;
};

inline constexpr auto WindowControls = [] {
    using enum ControlKind;
    using enum Container;
    using enum ArrayIndex;
    using enum InitialState;
    using enum Stacking;
    return std::to_array<ControlLayout>({
        // clang-format off
        // {name, kind, container, index, place,
        //     caption or initial text, tool tip, focus, accessible name, buddy, state, stacking}
        {u"Frame1",      Frame,       Window,       Single,     {120, 0, 6135, 1455},
            u"Schema", {}, 0},
        {u"Label1",      Label,       Frame1,       Single,     {120, 240, 5895, 255},
            u"Schema File Folder:", {}, 2, {}, u"txtLoc"},
        {u"txtLoc",      TextBox,     Frame1,       Single,     {120, 480, 5535, 285},
            {}, u"Folder where the schema file will be saved to", 1, u"Schema File Folder"},
        {u"cmdLoc",      Button,      Frame1,       Single,     {5640, 480, 375, 255},
            u"...", {}, 74, ChooserTitle},
        {u"Label2",      Label,       Frame1,       Single,     {120, 840, 5895, 255},
            u"Schema Name: (Do not include extension)", {}, 13, {}, u"txtName"},
        {u"txtName",     TextBox,     Frame1,       Single,     {120, 1080, 5895, 285},
            {},
            u"The name of the schema file. No file extension is needed as it is added "
            u"automatically.",
            12, u"Schema Name"},
        {u"Label4",      Label,       Window,       Single,     {120, 1560, 495, 255},
            u"Font:", {}, 38, {}, u"cboFont"},
        {u"cboFont",     ComboBox,    Window,       Single,     {720, 1560, 1575, 315},
            u"Font", u"Fonts compatible with D:OR", 39, u"Font"},
        {u"cmdSave",     Button,      Window,       Single,     {2400, 1560, 1215, 255},
            u"Save Schema", u"Save the Current Schema File", 41},
        {u"cmdLoad",     Button,      Window,       Single,     {3720, 1560, 1215, 255},
            u"Load Schema", u"Load a Schema File", 40},
        {u"tabMain",     TabControl,  Window,       Single,     {120, 1920, 6135, 5055},
            {}, PreviewToolTip, 3},

        {u"cmdLeftJus",  FlagButton,  LanguagePage, ByLanguage, {120, 720, 975, 255},
            u"Left Justify", u"Adds Left Justified Markers", {14, 29, 33, 37}},
        {u"cmdRightJus", FlagButton,  LanguagePage, ByLanguage, {1080, 720, 975, 255},
            u"Right Justify", u"Adds Right Justified Markers", {18, 27, 31, 35}},
        {u"cmdCent",     FlagButton,  LanguagePage, ByLanguage, {120, 960, 975, 255},
            u"Center", u"Adds Centered Markers", {17, 28, 32, 36}},
        // The English page has always spelt its tool tip the British way.
        {u"cmdColor",    FlagButton,  LanguagePage, ByLanguage, {1080, 960, 975, 255},
            u"Colour",
            {u"Unlocks RGB Boxes for colour choice", u"Unlocks RGB Boxes for color choice",
             u"Unlocks RGB Boxes for color choice", u"Unlocks RGB Boxes for color choice"},
            {19, 26, 30, 34}},
        {u"Label5",      Label,       LanguagePage, Red,        {2160, 720, 255, 255},
            u"R", {}, {45, 51, 57, 63}, {}, u"txtColor"},
        {u"txtColor",    ColourBox,   LanguagePage, Red,        {2280, 720, 495, 285},
            u"0", {}, {42, 48, 54, 60}, u"Red", {}, Disabled, OnTop},
        {u"Label5",      Label,       LanguagePage, Green,      {2880, 720, 255, 255},
            u"G", {}, {46, 52, 58, 64}, {}, u"txtColor"},
        {u"txtColor",    ColourBox,   LanguagePage, Green,      {3000, 720, 495, 285},
            u"0", {}, {43, 49, 55, 61}, u"Green", {}, Disabled, OnTop},
        {u"Label5",      Label,       LanguagePage, Blue,       {3600, 720, 255, 255},
            u"B", {}, {47, 53, 59, 65}, {}, u"txtColor"},
        {u"txtColor",    ColourBox,   LanguagePage, Blue,       {3720, 720, 495, 285},
            u"0", {}, {44, 50, 56, 62}, u"Blue", {}, Disabled, OnTop},
        {u"cmdOK",       Button,      LanguagePage, ByLanguage, {2280, 960, 1935, 255},
            u"OK", u"Adds Colour Markers", {68, 69, 67, 66}, {}, {}, Disabled},
        {u"cmdCopy",     WrapButton,  LanguagePage, ByLanguage, {4320, 720, 1455, 495},
            u"Copy Text to all Other Languages",
            {u"This copies the text currently in English to the French, German and Italian "
             u"sections.",
             u"This copies the text currently in French to the English, German and Italian "
             u"sections.",
             u"This copies the text currently in German to the French, English and Italian "
             u"sections.",
             u"This copies the text currently in Italian to the French, German and English "
             u"sections."},
            {70, 71, 72, 73}},
        {u"Label3",      Label,       LanguagePage, ByLanguage, {120, 1320, 495, 255},
            u"Title:", {}, {15, 20, 22, 24}, {}, u"txtTitle"},
        {u"txtTitle",    TextBox,     LanguagePage, ByLanguage, {600, 1320, 5175, 285},
            {}, u"Title to appear at the top of your text.", {16, 21, 23, 25}, u"Title", {},
            Enabled, OnTop},
        {u"rtbText",     RichTextBox, LanguagePage, ByLanguage, {120, 1680, 5655, 3255},
            {},
            u"Type your text here. This text will be modified and saved to the schema file. "
            u"You may add special syntax here manually.",
            {4, 5, 6, 7}, u"%1 text"},

        {u"rtbText",     RichTextBox, PreviewPage,  Preview,    {120, 720, 5655, 4215},
            {}, {PreviewToolTip, PreviewToolTip, {}, {}}, {8, 9, 10, 11}, u"%1 preview"},
        // clang-format on
    });
}();

// The index of the control in its array on the page of language; -1 for a
// control in no array.
constexpr int arrayIndex(ArrayIndex index, Language language)
{
    switch (index) {
    case ArrayIndex::Single:
        return -1;
    case ArrayIndex::ByLanguage:
        return indexOf(language);
    case ArrayIndex::Red:
        return colourBoxIndex(language, ColourComponent::Red);
    case ArrayIndex::Green:
        return colourBoxIndex(language, ColourComponent::Green);
    case ArrayIndex::Blue:
        return colourBoxIndex(language, ColourComponent::Blue);
    case ArrayIndex::Preview:
        return previewBoxIndex(language);
    }
    return -1;
}

constexpr bool isOnPage(Container container)
{
    return container == Container::LanguagePage || container == Container::PreviewPage;
}

// Labels and the frame hold places in the focus order but never take the focus.
constexpr bool takesFocus(ControlKind kind)
{
    return kind != ControlKind::Frame && kind != ControlKind::Label;
}

// "txtLoc", or for a member of an array its name and index: "txtColor_5".
QString objectNameAt(QStringView name, int index);
QString objectNameOf(const ControlLayout &control, Language language);
// The buddy of a label on the page of language: "txtColor_5" for "Label5_5".
QString buddyNameOf(const ControlLayout &label, Language language);
QString accessibleNameOf(const ControlLayout &control, Language language);
