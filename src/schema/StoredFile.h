#pragma once

// The schema file that an entry belongs to, as it stood when the entry was
// last saved to it or loaded from it: its canonical path, its size and its
// modification time. A file that has changed since is another schema.

#include <QString>

struct StoredFile
{
    QString path;          // canonical; empty when the entry belongs to no file
    qint64 size = -1;      // in bytes
    qint64 modifiedAt = 0; // in milliseconds since the epoch

    bool isNone() const { return path.isEmpty(); }
    friend bool operator==(const StoredFile &, const StoredFile &) = default;
};

// The file at path as it stands now; no file when nothing stands there.
StoredFile storedFileAt(const QString &path);

// Whether file still stands where it stood, with the same size and
// modification time; never for no file.
bool isUnchanged(const StoredFile &file);
