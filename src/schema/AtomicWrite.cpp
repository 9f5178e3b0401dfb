#include "schema/AtomicWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The reason of the file's last failure. A device that failed without
// saying why still gets a reason.
QString reasonOf(const QSaveFile &file)
{
    const QString reason = file.errorString();
    return reason.isEmpty() ? u"Unknown error"_s : reason;
}

// Gives up the temporary file: after cancelWriting() the commit removes it
// and leaves the target as it was.
std::optional<QString> abandon(QSaveFile &file, const QString &reason)
{
    file.cancelWriting();
    file.commit();
    return reason;
}

// Why the file could not be opened for writing. Qt tells only that an
// existing file "is not writable" or that the temporary file could not be
// made; the system says why: a read-only file system, a denied permission, a
// folder that is missing.
QString reasonForOpen(const QSaveFile &file)
{
#ifdef Q_OS_UNIX
    const QFileInfo target(file.fileName());
    const QByteArray checked =
        QFile::encodeName(target.exists() ? target.absoluteFilePath() : target.absolutePath());
    if (::access(checked.constData(), W_OK) != 0)
        return qt_error_string(errno);
#endif
    return reasonOf(file);
}

#ifdef Q_OS_UNIX
// Some file systems report a write that cannot be stored only when the data
// goes to the disk. A file system that cannot sync at all is not a failure.
std::optional<QString> syncToDisk(int fd)
{
    int result = 0;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && errno != EINVAL && errno != ENOTSUP && errno != EROFS)
        return qt_error_string(errno);
    return std::nullopt;
}
#endif

} // namespace

std::optional<QString> writeAtomically(QSaveFile &file, QByteArrayView bytes)
{
    // Without a direct-write fallback the target is never written in place:
    // a folder that allows no temporary file fails the save instead.
    file.setDirectWriteFallback(false);
    // Unbuffered, every write reaches the system and its failure comes back
    // here: a buffered device drops the failure of its closing flush and the
    // commit would rename a cut file over the target.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return reasonForOpen(file);

    qsizetype written = 0;
    while (written < bytes.size()) {
        const qint64 count = file.write(bytes.data() + written, bytes.size() - written);
        // A write that stores nothing would never end the loop.
        if (count <= 0 || count > bytes.size() - written)
            return abandon(file, reasonOf(file));
        written += qsizetype(count);
    }
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return abandon(file, reasonOf(file));
#ifdef Q_OS_UNIX
    if (const auto reason = syncToDisk(file.handle()))
        return abandon(file, *reason);
#endif
    if (!file.commit())
        return reasonOf(file);
    return std::nullopt;
}
