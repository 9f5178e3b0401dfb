#include "check/CheckNames.h"

#include "markup/MarkerScanner.h"

#include <array>

namespace {

constexpr std::array<CheckInfo, 15> Checks = {{
    {MarkerChecks::UnknownMarker,
     u"a \"\\n<\" and a keyword that is no marker: the game shows it as text"},
    {MarkerChecks::MarkerCase,
     u"a marker's keyword in the wrong letter case (\"\\n<JL>\\n\"): the game shows it as text"},
    {MarkerChecks::SwallowingMarker,
     u"a marker that is not written as the system writes it, and so takes characters after "
     u"its keyword into itself"},
    {MarkerChecks::ColourComponent,
     u"a colour component that is not a whole number from 0 to 255"},
    {MarkerChecks::UnclosedColour,
     u"a colour marker without its closing \"\\n\": it reaches to the next escape and swallows "
     u"the text before it"},
    {MarkerChecks::FileMarkerInBody,
     u"a font or title marker typed into a body: the game shows it as text, and one at the "
     u"start of a body without a title is read back as the title"},
    {CrossChecks::MarkerSequence,
     u"the justification, colour (with their values) and page-break markers of a translation "
     u"differ from English's; the first difference is named (line breaks and paragraphs are "
     u"not compared)"},
    {CrossChecks::EmptyTranslation,
     u"a translation has no text (nothing but blanks, new lines and markers) while English has"},
    {CrossChecks::Untranslated,
     u"a translation of four or more words equals English word for word"},
    {CrossChecks::EdgeBlanks,
     u"the blanks, new lines, line breaks and paragraphs that a translation begins or ends "
     u"with differ from English's"},
    {CrossChecks::DoubledBlanks,
     u"two or more blanks in a row between the words of a translation, where English has none"},
    {CrossChecks::EmptyTitle, u"a translation's title is empty while English has one"},
    {FileChecks::ReadError, u"the file could not be read (it is missing, not a regular file, "
                            u"too large, or access is denied)",
     false},
    {FileChecks::LoadError,
     u"the file does not load: the reason and the line of the section where loading stopped",
     false},
    {FileChecks::AcceptedFile,
     u"a line of an accepted-findings file that names no check, a check that cannot be "
     u"accepted, or no language",
     false},
}};

} // namespace

std::span<const CheckInfo> allChecks()
{
    return Checks;
}

const CheckInfo *findCheck(QStringView name)
{
    for (const CheckInfo &check : Checks) {
        if (check.name == name)
            return &check;
    }
    return nullptr;
}
