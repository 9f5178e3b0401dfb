/*
 * Takes a snapshot of a regular file and compares it with what a path leads to later. A default
 * StoredFile, with its empty path, stands for every failure.
 */
#include "schema/StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

StoredFile storedFileAt(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return {};
    struct stat status = {};
    if (::stat(QFile::encodeName(canonical).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    constexpr qint64 NanosecondsPerSecond = 1'000'000'000;
    // A time of 2 s and 5 ns becomes 2000000005.
    return {canonical, qint64(status.st_size),
            qint64(status.st_mtim.tv_sec) * NanosecondsPerSecond + qint64(status.st_mtim.tv_nsec),
            quint64(status.st_dev), quint64(status.st_ino)};
}

bool isUnchanged(const StoredFile &file)
{
    // Without the first test, no file would equal the empty result for its empty path.
    return !file.isNone() && storedFileAt(file.path) == file;
}

bool isPlaceOf(const StoredFile &file, const QString &path)
{
    if (file.isNone())
        return false;
    const QFileInfo info(path);
    // A link at the place is followed, as loading and saving follow it.
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical == file.path;
    // A removed file has no canonical path, so its folder is resolved instead: with /link leading
    // to /data, /link/a becomes /data/a.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return !folder.isEmpty() && QDir(folder).filePath(info.fileName()) == file.path;
}
