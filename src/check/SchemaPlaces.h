#pragma once

// Where the parts of a schema file stand in its text: each section, its
// title and its body, and the line and column of any character, so that a
// finding in a title or a body names the place of the file that an editor
// jumps to. Offsets count characters of the decoded text, which are the
// file's bytes: the code page has one byte per character.

#include "schema/SchemaLoader.h"

#include <QList>
#include <QStringView>
#include <optional>

struct SectionPlace
{
    qsizetype start = 0; // the first character of the section's key
    // The first character of the title, or for an empty title where the body
    // begins; nothing for a section that does not load.
    std::optional<qsizetype> title;
    // The first character of the body; nothing for a section that does not
    // load.
    std::optional<qsizetype> body;
};

// The places of the sections that fileText holds, in file order, at most
// one per language. result is the load of fileText.
QList<SectionPlace> sectionPlaces(QStringView fileText, const LoadResult &result);

// Where the load of fileText stopped, when it failed: the start of the
// section that does not fit, the line that does not fit among the sections,
// or the end of the text when a section is missing.
qsizetype loadStopOffset(QStringView fileText, const LoadResult &result);

struct FilePosition
{
    qsizetype line = 1;   // from 1
    qsizetype column = 1; // from 1, in characters

    friend bool operator==(const FilePosition &, const FilePosition &) = default;
};

// The lines of a text as editors count them: a line ends at each line feed
// (with the CR before it, in a CR LF pair). A lone CR does not end a line.
class LineIndex
{
public:
    explicit LineIndex(QStringView text);

    // The line and column of the character at offset; an offset at or past
    // the end gives the place just after the last character.
    FilePosition position(qsizetype offset) const;

private:
    QList<qsizetype> m_lineStarts;
    qsizetype m_size = 0;
};
