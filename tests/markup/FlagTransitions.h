#pragma once

// How the marker buttons of a language page move its flags: every state of
// the three justification flags with every justification click, and the
// colour entry's clicks. The markup tests check each row; the command fuzzer
// checks each input it makes against the row of its state.

#include "markup/Commands.h"

#include <QStringView>

// The markers as the game reads them, written out here so that a wrong
// written form in the system shows up as a failure.
namespace WrittenMarkers {
inline constexpr QStringView Jl = u"\\n<jl>\\n";
inline constexpr QStringView Jc = u"\\n<jc>\\n";
inline constexpr QStringView Jr = u"\\n<jr>\\n";
inline constexpr QStringView Br = u"\\n<br>\\n";
inline constexpr QStringView P = u"\\n<p>\\n";
inline constexpr QStringView Pb = u"\\n<pb>\\n";
inline constexpr QStringView Reset = u"\\n<dc=0,0,0>\\n";
} // namespace WrittenMarkers

// A justification click from a state with the colour flag off; with it on,
// every move is the same and leaves it on.
struct JustificationMove
{
    const char *name;
    LanguageFlags before;
    Justification click;
    LanguageFlags after;
    QStringView marker; // what the click inserts at the caret; empty for nothing
};

// The states of the justification flags, the colour flag off.
namespace Flags {
inline constexpr LanguageFlags None{false, false, false, false};
inline constexpr LanguageFlags Left{true, false, false, false};
inline constexpr LanguageFlags Centre{false, true, false, false};
inline constexpr LanguageFlags Right{false, false, true, false};
inline constexpr LanguageFlags LeftCentre{true, true, false, false};
inline constexpr LanguageFlags LeftRight{true, false, true, false};
inline constexpr LanguageFlags CentreRight{false, true, true, false};
inline constexpr LanguageFlags All{true, true, true, false};
} // namespace Flags

inline constexpr JustificationMove JustificationMoves[] = {
    {"none, left", Flags::None, Justification::Left, Flags::Left, WrittenMarkers::Jl},
    {"none, centre", Flags::None, Justification::Center, Flags::Centre, WrittenMarkers::Jc},
    {"none, right", Flags::None, Justification::Right, Flags::Right, WrittenMarkers::Jr},
    {"left, left", Flags::Left, Justification::Left, Flags::None, {}},
    {"left, centre", Flags::Left, Justification::Center, Flags::Centre, WrittenMarkers::Jc},
    {"left, right", Flags::Left, Justification::Right, Flags::Right, WrittenMarkers::Jr},
    {"centre, left", Flags::Centre, Justification::Left, Flags::Left, WrittenMarkers::Jl},
    {"centre, centre", Flags::Centre, Justification::Center, Flags::None, {}},
    {"centre, right", Flags::Centre, Justification::Right, Flags::Right, WrittenMarkers::Jr},
    {"right, left", Flags::Right, Justification::Left, Flags::Left, WrittenMarkers::Jl},
    {"right, centre", Flags::Right, Justification::Center, Flags::Centre, WrittenMarkers::Jc},
    {"right, right", Flags::Right, Justification::Right, Flags::None, {}},

    // The buttons keep at most one flag on. From a state with more, a
    // button switched on turns only one of the other two off, the first of
    // them in the button's order that is on; a button switched off turns
    // off only itself.
    {"left turns right off before centre", Flags::CentreRight, Justification::Left,
     Flags::LeftCentre, WrittenMarkers::Jl},
    {"centre turns left off before right", Flags::LeftRight, Justification::Center,
     Flags::CentreRight, WrittenMarkers::Jc},
    {"right turns left off before centre", Flags::LeftCentre, Justification::Right,
     Flags::CentreRight, WrittenMarkers::Jr},
    {"left and centre, left", Flags::LeftCentre, Justification::Left, Flags::Centre, {}},
    {"left and centre, centre", Flags::LeftCentre, Justification::Center, Flags::Left, {}},
    {"left and right, left", Flags::LeftRight, Justification::Left, Flags::Right, {}},
    {"left and right, right", Flags::LeftRight, Justification::Right, Flags::Left, {}},
    {"centre and right, centre", Flags::CentreRight, Justification::Center, Flags::Right, {}},
    {"centre and right, right", Flags::CentreRight, Justification::Right, Flags::Centre, {}},
    {"all three, left", Flags::All, Justification::Left, Flags::CentreRight, {}},
    {"all three, centre", Flags::All, Justification::Center, Flags::LeftRight, {}},
    {"all three, right", Flags::All, Justification::Right, Flags::LeftCentre, {}},
};

// The clicks of a language's colour entry.
enum class ColourButton
{
    Colour,
    OkPassing, // OK with three boxes that pass the check
    OkFailing  // OK with a box that fails it
};

// What a click of the colour entry inserts at the caret.
enum class ColourInsertion
{
    Nothing,
    Reset,  // the colour reset marker
    Colour, // the colour marker of the boxes' numbers
};

// A click of the colour entry, from whether the colour flag is on and the
// colour boxes and OK are enabled. The justification flags play no part and
// stay as they are.
struct ColourMove
{
    const char *name;
    bool colorOn;
    bool unlocked;
    ColourButton click;
    bool colorOnAfter;
    bool unlockedAfter;
    ColourInsertion insertion;
};

inline constexpr ColourMove ColourMoves[] = {
    {"off locked, colour", false, false, ColourButton::Colour, true, true,
     ColourInsertion::Nothing},
    {"on unlocked, colour", true, true, ColourButton::Colour, false, true, ColourInsertion::Reset},
    {"on unlocked, OK passing", true, true, ColourButton::OkPassing, true, false,
     ColourInsertion::Colour},
    {"on unlocked, OK failing", true, true, ColourButton::OkFailing, true, true,
     ColourInsertion::Nothing},
    {"on locked, colour", true, false, ColourButton::Colour, false, false, ColourInsertion::Reset},
    {"off unlocked, colour", false, true, ColourButton::Colour, true, true,
     ColourInsertion::Nothing},
    {"off unlocked, OK passing", false, true, ColourButton::OkPassing, false, false,
     ColourInsertion::Colour},
    {"off unlocked, OK failing", false, true, ColourButton::OkFailing, false, true,
     ColourInsertion::Nothing},
};
