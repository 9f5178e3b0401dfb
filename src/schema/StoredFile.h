#pragma once

// The schema file that an entry belongs to, as it stood when the entry was
// last saved to it or loaded from it: its canonical path, its size, its
// modification time and its identity on the disk (device and inode). A file
// that has changed since, was replaced by another or was removed and made
// again is another schema.

#include <QString>

struct StoredFile
{
    QString path;          // canonical; empty when the entry belongs to no file
    qint64 size = -1;      // in bytes
    qint64 modifiedAt = 0; // in nanoseconds since the epoch
    // The file's identity: an atomic replace or a new file at the same path
    // keeps the path and may keep the size and time, never both numbers.
    quint64 device = 0;
    quint64 inode = 0;

    bool isNone() const { return path.isEmpty(); }
    friend bool operator==(const StoredFile &, const StoredFile &) = default;
};

// The file at path as it stands now; no file when nothing stands there.
StoredFile storedFileAt(const QString &path);

// Whether file still stands where it stood, the same file with the same size
// and modification time; never for no file.
bool isUnchanged(const StoredFile &file);

// Whether path names the place of file, whether or not a file stands there
// now: the canonical form of its folder and its name.
bool isPlaceOf(const StoredFile &file, const QString &path);
