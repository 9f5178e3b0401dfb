#pragma once

// Replacing a file only once its new contents are wholly on disk.

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>
#include <optional>

// Writes bytes into file (named, not yet open) and commits it; nothing on
// success, the system's reason ("No space left on device", "Permission
// denied", ...) on failure, in which case the former file is byte-identical
// and no temporary file is left.
std::optional<QString> writeAtomically(QSaveFile &file, QByteArrayView bytes);
