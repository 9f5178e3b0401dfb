/*
 * Holds one constant table that describes the checks by name, severity, summary and whether
 * findings may be silenced, and answers questions about it. A caller either walks the whole table
 * as a span or looks up one row by its name; the severity lookup goes through that same name
 * search. The table is fixed at compile time and never changes, so the functions share no mutable
 * state and can be called in any order.
 */
#include "check/CheckNames.h"

#include <array>

namespace {

// Short names that keep the rows below readable; each converts implicitly to the optional severity
// of CheckInfo.
constexpr FaultSeverity Error = FaultSeverity::Error;
constexpr FaultSeverity Warning = FaultSeverity::Warning;

// The row order is what allChecks() hands out, so moving a row changes the listing. The size must
// grow with each new row: too small does not compile, but too large silently adds a blank row at
// the end. A severity of std::nullopt means that each finding brings its own. Rows that end in
// false cannot be silenced; the others take the default of true. The "four or more words" in the
// summary of Untranslated repeats UntranslatedMinimumWords in check/CheckEntry.h as plain text, so
// the two have to be changed together.
constexpr std::array<CheckInfo, 27> Checks = {{
    {MarkerChecks::UnknownMarker, Error,
     u"a \"\\n<\" and a keyword that is no marker (\"\\n<jx>\\n\"): the game shows it as text"},
    {MarkerChecks::MarkerCase, Error,
     u"a marker's keyword written in capitals (\"\\n<JL>\\n\"): the game shows it as text"},
    {MarkerChecks::SwallowingMarker, std::nullopt,
     u"a justification, line-break, paragraph or page-break marker that is not closed by "
     u"\">\\n\" where its written form ends, and so swallows what follows (a warning when "
     u"it swallows nothing only because the body ends there)"},
    {MarkerChecks::ColourComponent, std::nullopt,
     u"a colour component that is not a whole number from 0 to 255 in plain digits (a "
     u"warning when the game still reads the number it spells, as with \"12.0\" or blanks "
     u"around the digits)"},
    {MarkerChecks::UnclosedColour, std::nullopt,
     u"a colour marker that is not closed by \">\\n\" right after its blue component, and so "
     u"swallows what follows (a warning when the body ends there)"},
    {MarkerChecks::FileMarkerInBody, Error,
     u"a font or title marker typed into a body: only the file writer writes them, and the "
     u"game shows it as text"},
    {CrossChecks::MarkerSequence, Error,
     u"the justification, colour (with their values) and page-break markers of a translation, "
     u"in order, differ from English's; the first difference is named, with the word after "
     u"it. Line breaks and paragraphs are not compared"},
    {CrossChecks::EmptyTranslation, Error,
     u"a translation has no text (nothing but blanks, new lines and markers) while English "
     u"has; its other cross-language checks are skipped"},
    {CrossChecks::Untranslated, Warning,
     u"a translation of four or more words equals English word for word"},
    {CrossChecks::EdgeBlanks, Warning,
     u"the blanks, new lines, line breaks and paragraphs that a translation begins or ends "
     u"with differ from English's (other markers there are passed over)"},
    {CrossChecks::DoubledBlanks, Warning,
     u"two or more blanks in a row between the words of a translation, where English has no "
     u"such run"},
    {CrossChecks::EmptyTitle, Error, u"a translation's title is empty while English has one"},
    {CrossChecks::Numbers, Warning,
     u"a number written in an English body or title (a run of digits outside markers) is "
     u"not in the translation's"},
    {CrossChecks::EndPunctuation, Warning,
     u"a translation's body or title ends in another kind of punctuation than English's: full "
     u"stop, question mark, exclamation mark, ellipsis (\"\u2026\" or \"...\"), colon, "
     u"semicolon or none. Closing quotes and brackets, blanks, new lines and markers at the end "
     u"are passed over, and the blank French puts before \"?\", \"!\", \":\" and \";\" is allowed"},
    {EntryChecks::RepeatedWord, Warning,
     u"the same word twice in a row (in any letter case, with nothing but blanks, new lines or "
     u"markers between), in a body or a title of any language"},
    {EntryChecks::FontUnlisted, Warning,
     u"the schema's font is not one of the window's font list (the message lists them), a "
     u"font left at \"Font\" included, once the entry has any text"},
    {EntryChecks::InconsistentTranslation, Warning,
     u"entries whose English title, or English body, is the same (blanks at the edges aside) "
     u"but whose translations in a language differ: reported at the start of the translation "
     u"in every such entry after the first in the order of the files, naming the first. Empty "
     u"translations do not count. Checked across all the files of a run"},
    {CrossChecks::Term, Warning,
     u"an English title or body uses a term of the project's glossary (whole words, in any "
     u"letter case, with markers between its words passed over) and a translation's title or "
     u"body does not begin a word with that language's term; a language whose cell is empty "
     u"has no rule"},
    {SpellingChecks::Spelling, Warning,
     u"a word of a body or a title that is not in its language's dictionary (Debian's Hunspell "
     u"dictionaries en_US, fr_FR, de_DE and it_IT, or those of the file's project, with its "
     u"words); markers, colour components and tokens with "
     u"digits are not words. Off with --no-spelling, and for a language whose dictionary is "
     u"missing"},
    {FileChecks::LineEnds, Warning,
     u"lines that end in LF alone rather than CR LF, or empty lines after the last section: "
     u"The Scrivant reads such a file, and saving it writes CR LF and drops the empty lines"},
    {FileChecks::Utf8Text, Warning,
     u"a file that reads as valid UTF-8 and holds letters outside ASCII: the game reads "
     u"Windows-1252 and shows them garbled; its first such word is named as the game shows it "
     u"and as it was meant"},
    {RunChecks::StaleAccepted, Warning,
     u"a line of an accepted-findings file that accepts no finding, although its check ran on "
     u"every file it names; a line whose check did not run (ignored, by --ignore or the "
     u"project, --no-spelling, a missing dictionary, term without a glossary) or whose file "
     u"was not checked is never stale"},
    {FileChecks::ReadError, Error,
     u"the file could not be read: it is missing, no regular file, too large, or access is "
     u"denied",
     false},
    {FileChecks::LoadError, Error,
     u"the file does not load: the reason, at the line of the section where loading stopped",
     false},
    {FileChecks::AcceptedFile, Error,
     u"a line of an accepted-findings file that names no check, a check that cannot be "
     u"accepted, or no language",
     false},
    {RunChecks::NoFiles, Error, u"a folder given as PATH holds no schema file", false},
    {FileChecks::ProjectFile, Error,
     u"a project file (.scrivant.ini) that cannot be read, or holds an unknown key or check "
     u"name, a dictionary that is not installed, a words folder or glossary that is missing, "
     u"or a glossary line without a tab: reported once, at its line",
     false},
}};

} // namespace

// The span is a view and copies no rows. It stays valid for the whole run because the table has
// static storage.
std::span<const CheckInfo> allChecks()
{
    return Checks;
}

// The pointer leads into the static table, so the caller must not delete it and may keep it. It is
// null for a name that has no row, which callers have to test before using it.
const CheckInfo *findCheck(QStringView name)
{
    // The loop has to take each row by reference: with a copy, the address returned would dangle
    // once the function ends.
    for (const CheckInfo &check : Checks) {
        // Compares the text, not the address, and minds letter case: "term" finds its row, "Term"
        // does not. The first match wins, so a second row with the same name would be listed but
        // never found here.
        if (check.name == name)
            return &check;
    }
    return nullptr;
}

// For a check whose findings carry their own severity, such as MarkerChecks::SwallowingMarker, the
// result is only the fallback and says nothing about a particular finding.
FaultSeverity severityOf(QStringView check)
{
    const CheckInfo *info = findCheck(check);
    // The condition asks whether there is a row and whether its optional holds a value, not which
    // value that is. CrossChecks::Term has a row with Warning and gives Warning; a row with
    // std::nullopt and an unknown name both give Error, so a mistyped name counts as an error
    // rather than failing. The null test must come first, since info is dereferenced right after
    // it.
    return info && info->severity ? *info->severity : FaultSeverity::Error;
}
