#include "schema/StoredFile.h"

#include <QDateTime>
#include <QFileInfo>

StoredFile storedFileAt(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !info.isFile())
        return {};
    return {canonical, info.size(), info.lastModified().toMSecsSinceEpoch()};
}

bool isUnchanged(const StoredFile &file)
{
    return !file.isNone() && storedFileAt(file.path) == file;
}
