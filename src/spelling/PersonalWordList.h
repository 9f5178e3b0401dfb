#pragma once

// The writer's personal word list of one language: a UTF-8 text file of one
// word a line. It is read as the schema files are (a regular file only, up to
// a limit, never waiting on a FIFO or a device) and written as they are
// (replaced only once the new contents are wholly on disk). Adding a word
// appends it to the file as it stands, so that whatever else the file holds
// (its order, comments, duplicates, lines that are not UTF-8) stays byte for
// byte; a lock around the reading and writing keeps the words that other
// windows add at the same time.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// Far above any real word list; a larger file is not read.
inline constexpr qint64 PersonalWordListSizeLimit = qint64(16) * 1024 * 1024;

struct PersonalWordList
{
    // The words, each once, in the order in which they first stand in the
    // file. Blank lines and lines beginning with "#" are no words.
    QStringList words;
    // Lines that are not UTF-8: no words, kept in the file all the same.
    qsizetype notUtf8Lines = 0;
    qsizetype firstNotUtf8Line = 0; // counted from 1; 0 when there is none
};

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool isUtf8(QByteArrayView bytes);

// The words of a word list's bytes, in time linear in their size. Lines end
// at LF; white space and byte-order marks around a word (a CR before the LF
// included) are not part of it.
PersonalWordList parsePersonalWordList(QByteArrayView bytes);

// The bytes of the list after adding word: the bytes unchanged, a line end if
// the last line has none, then the word in UTF-8 and a line end.
QByteArray appendPersonalWord(QByteArrayView bytes, QStringView word);

// What reading a word list found.
struct PersonalWordListRead
{
    PersonalWordList list;
    // Empty when the file was read whole, was missing, or held only UTF-8;
    // else what the writer should know, e.g. "Your word list /x/en_US.txt was
    // not read: Larger than 16 MiB."
    QString note;
};

// Reads the list at path; a missing file is an empty list.
PersonalWordListRead readPersonalWordList(const QString &path);

// Whether a line of the list's bytes holds word, as parsePersonalWordList
// reads it; linear in the size of bytes, decoding only the lines that hold
// the word's bytes.
bool holdsPersonalWord(QByteArrayView bytes, QStringView word);

// Adds word to the list at path (making its folder when needed) under a lock
// beside it, appending it to the file as it stands now. Nothing on success,
// also when the file holds the word already; the reason on failure, the
// file then being byte for byte as it was.
std::optional<QString> addToPersonalWordList(const QString &path, QStringView word);
