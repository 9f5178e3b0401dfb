#pragma once

// The line and column of a character of a schema file, so that a finding in
// a title or a body names the place of the file that an editor jumps to.
// Offsets count characters of the decoded text, which are the file's bytes:
// the code page has one byte per character. Where each title and body
// begins, the load says.

#include <QList>
#include <QStringView>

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
