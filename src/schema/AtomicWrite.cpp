#include "schema/AtomicWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif
#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

// Whether a symbolic link stands at path itself.
bool isLink(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat status
    {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
#else
    return QFileInfo(path).isSymLink();
#endif
}

#ifdef Q_OS_UNIX
mode_t modeOf(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR},  {QFileDevice::WriteOwner, S_IWUSR},
        {QFileDevice::ExeOwner, S_IXUSR},   {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},  {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH}};
    for (const auto &[permission, bit] : bits) {
        if (permissions.testFlag(permission))
            mode |= bit;
    }
    return mode;
}
#endif

} // namespace

std::optional<QString> writeAtomically(QSaveFile &file, QByteArrayView bytes)
{
    return writeAtomically(file, bytes, AtomicWriteOptions{});
}

std::optional<QString> writeAtomically(QSaveFile &file, QByteArrayView bytes,
                                       const AtomicWriteOptions &options)
{
    return writeAtomically(
        file, [bytes](const AtomicWriteSink &sink) { sink(bytes); }, options);
}

std::optional<QString> writeAtomically(QSaveFile &file,
                                       const std::function<void(const AtomicWriteSink &)> &produce,
                                       const AtomicWriteOptions &options)
{
    // QSaveFile writes to the file that a link at its path points to; a link
    // planted there goes first, so that the rename replaces the link itself.
    if (options.replaceLinks && isLink(file.fileName()) && !QFile::remove(file.fileName()))
        return u"Cannot remove the symbolic link %1"_s.arg(file.fileName());
    // Without a direct-write fallback the target is never written in place:
    // a folder that allows no temporary file fails the save instead.
    file.setDirectWriteFallback(false);
    // Unbuffered, every write reaches the system and its failure comes back
    // here: a buffered device drops the failure of its closing flush and the
    // commit would rename a cut file over the target.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return reasonForOpen(file);
    // A link planted between the removal and the opening was followed by
    // the opening; after it, the rename replaces whatever stands there.
    if (options.replaceLinks && isLink(file.fileName()))
        return abandon(file, u"A symbolic link appeared at %1"_s.arg(file.fileName()));
#ifdef Q_OS_UNIX
    // Before a byte is written, so that the contents are never readable
    // under wider permissions.
    if (options.permissions && ::fchmod(file.handle(), modeOf(*options.permissions)) != 0)
        return abandon(file, qt_error_string(errno));
#else
    if (options.permissions && !file.setPermissions(*options.permissions))
        return abandon(file, reasonOf(file));
#endif

    bool failed = false;
    qint64 offset = 0;
    produce([&](QByteArrayView bytes) {
        qsizetype written = 0;
        while (!failed && written < bytes.size()) {
            const qint64 count = file.write(bytes.data() + written, bytes.size() - written);
            // A write that stores nothing would never end the loop.
            failed = count <= 0 || count > bytes.size() - written;
            if (!failed)
                written += qsizetype(count);
        }
#ifdef Q_OS_LINUX
        // The disk starts on each piece while the next is made, so that the
        // sync before the commit waits for little more than the last.
        if (!failed && written > 0)
            ::sync_file_range(file.handle(), offset, written, SYNC_FILE_RANGE_WRITE);
#endif
        offset += written;
        return !failed;
    });
    if (failed || !file.flush() || file.error() != QFileDevice::NoError)
        return abandon(file, reasonOf(file));
#ifdef Q_OS_UNIX
    if (const auto reason = syncToDisk(file.handle()))
        return abandon(file, *reason);
#endif
    if (!file.commit())
        return reasonOf(file);
    return std::nullopt;
}

QString reasonForNoNewFile(const QString &folder)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(folder);
    if (::access(name.constData(), W_OK) != 0)
        return qt_error_string(errno);
    struct statvfs space
    {};
    if (::statvfs(name.constData(), &space) == 0 && (space.f_bavail == 0 || space.f_favail == 0))
        return qt_error_string(ENOSPC);
#else
    Q_UNUSED(folder);
#endif
    return u"Unknown error"_s;
}
