#pragma once

// Replacing a file only once its new contents are wholly on disk.

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>
#include <functional>
#include <optional>

// Writes bytes into file (named, not yet open) and commits it; nothing on
// success, the system's reason ("No space left on device", "Permission
// denied", ...) on failure, in which case the former file is byte-identical
// and no temporary file is left.
std::optional<QString> writeAtomically(QSaveFile &file, QByteArrayView bytes);

struct AtomicWriteOptions
{
    // The permissions of the new file; without them, those of the former
    // file, or the default ones for a new file.
    std::optional<QFileDevice::Permissions> permissions;
    // Whatever stands at the file's path is replaced itself: a symbolic link
    // there is removed rather than followed to the file it points to, and a
    // link that appears there while the file is written fails the write.
    bool replaceLinks = false;
};
std::optional<QString> writeAtomically(QSaveFile &file, QByteArrayView bytes,
                                       const AtomicWriteOptions &options);

// Why no new file can be made in folder, as far as the system tells: for a
// failure (a lock file's, say) whose own report gives no reason.
QString reasonForNoNewFile(const QString &folder);

// Takes the pieces of a file as they are made, in order; false once a write
// has failed, after which the rest is not written.
using AtomicWriteSink = std::function<bool(QByteArrayView)>;

// As writeAtomically, for contents that produce hands to its sink piece by
// piece while they are made: each piece goes to the system as it comes, and
// the file is committed once produce returns and every piece is on disk.
std::optional<QString> writeAtomically(QSaveFile &file,
                                       const std::function<void(const AtomicWriteSink &)> &produce,
                                       const AtomicWriteOptions &options = {});
