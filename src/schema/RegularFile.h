#pragma once

// Reading a whole file that may be anything: only a regular file is read,
// and only up to a limit, without ever waiting on a FIFO or a device.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

inline constexpr QStringView NotARegularFile = u"Not a regular file";
inline constexpr QStringView SymbolicLinkRefused = u"A symbolic link";

enum class FileLinks
{
    Follow,
    // A symbolic link at the path itself is refused, not read.
    Refuse
};

// "Larger than <limit> MiB".
QString tooLargeReason(qint64 limit);

// Reads the regular file at path into bytes, no more than one byte past
// limit; a file larger than limit, or one that grows past it while it is
// read, is refused. Nothing on success, the reason on failure ("No such file
// or directory", "Not a regular file", "Larger than 16 MiB", ...).
std::optional<QString> readRegularFile(const QString &path, qint64 limit, QByteArray *bytes,
                                       FileLinks links = FileLinks::Follow);

// The bytes of the file name (as the system spells it) in the folder open as
// the descriptor folder (or AT_FDCWD), read as readRegularFile reads them.
// sized, when given, learns the file's size once it is known to be one that
// is read, before anything is read; error, when given, the system's error
// number when the file could not be opened.
std::optional<QString> readRegularFileAt(int folder, const QByteArray &name, qint64 limit,
                                         QByteArray *bytes,
                                         const std::function<void(qint64)> &sized = {},
                                         int *error = nullptr, FileLinks links = FileLinks::Follow);
