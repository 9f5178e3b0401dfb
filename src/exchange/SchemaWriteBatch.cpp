#include "exchange/SchemaWriteBatch.h"

#include "exchange/Parallel.h"
#include "schema/AtomicWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

void SchemaWriteBatch::add(const QString &path, const QByteArray &bytes)
{
    m_pending.append({path, bytes});
}

#ifdef Q_OS_LINUX

namespace {

// A file written beside its target, not yet in its place.
struct Staged
{
    QByteArray target;    // the file it replaces, its links followed
    QByteArray temporary; // empty when writing it failed
    std::optional<QString> failure;
};

QByteArray directoryOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.first(slash);
}

std::optional<QString> writeAll(int fd, QByteArrayView bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count =
            ::write(fd, bytes.data() + written, std::size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return qt_error_string(count < 0 ? errno : ENOSPC);
        written += qsizetype(count);
    }
    return std::nullopt;
}

// Writes bytes into a new file in the target's folder, with the target's
// permissions, unsynced.
Staged stage(const QString &path, const QByteArray &bytes)
{
    Staged staged;
    const QFileInfo info(path);
    // A link is followed, so that the file it points to is replaced and the
    // link stays.
    staged.target = QFile::encodeName(info.isSymLink() ? info.canonicalFilePath() : path);
    struct stat status
    {};
    const bool exists = ::stat(staged.target.constData(), &status) == 0;
    QByteArray name = staged.target + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        staged.failure = qt_error_string(errno);
        return staged;
    }
    std::optional<QString> failure = writeAll(fd, bytes);
    if (!failure && exists && ::fchmod(fd, status.st_mode & 07777) != 0)
        failure = qt_error_string(errno);
    if (::close(fd) != 0 && !failure)
        failure = qt_error_string(errno);
    if (failure) {
        ::unlink(name.constData());
        staged.failure = failure;
        return staged;
    }
    staged.temporary = name;
    return staged;
}

// Syncs the whole file system that holds path: one call for every file of
// the batch there.
std::optional<QString> syncFileSystem(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    if (fd < 0)
        return qt_error_string(errno);
    const int result = ::syncfs(fd);
    const int error = errno;
    ::close(fd);
    if (result != 0)
        return qt_error_string(error);
    return std::nullopt;
}

} // namespace

QList<SchemaWriteBatch::Failure> SchemaWriteBatch::commit()
{
    std::vector<Staged> staged(std::size_t(m_pending.size()));
    forEachIndex(m_pending.size(), [&](qsizetype i) {
        staged[std::size_t(i)] = stage(m_pending[i].path, m_pending[i].bytes);
    });
    // The new contents reach the disk before any of them takes its target's
    // place: a crash leaves each file either as it was or as it is now.
    QSet<QByteArray> folders;
    for (const Staged &file : staged) {
        if (!file.failure)
            folders.insert(directoryOf(file.target));
    }
    QSet<dev_t> synced;
    std::optional<QString> syncFailure;
    for (const QByteArray &folder : std::as_const(folders)) {
        struct stat status
        {};
        if (::stat(folder.constData(), &status) != 0 || synced.contains(status.st_dev))
            continue;
        synced.insert(status.st_dev);
        if (const auto failure = syncFileSystem(folder))
            syncFailure = failure;
    }
    QList<Failure> failures;
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        Staged &file = staged[std::size_t(i)];
        if (!file.failure && syncFailure)
            file.failure = syncFailure;
        if (!file.failure && ::rename(file.temporary.constData(), file.target.constData()) != 0)
            file.failure = qt_error_string(errno);
        if (file.failure) {
            if (!file.temporary.isEmpty())
                ::unlink(file.temporary.constData());
            failures.append({m_pending[i].path, *file.failure});
        }
    }
    // The renames themselves, once for every file system.
    for (const QByteArray &folder : std::as_const(folders)) {
        const int fd = ::open(folder.constData(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    m_pending.clear();
    return failures;
}

#else

QList<SchemaWriteBatch::Failure> SchemaWriteBatch::commit()
{
    QList<Failure> failures;
    for (const Pending &pending : std::as_const(m_pending)) {
        QSaveFile file(pending.path);
        if (const auto reason = writeAtomically(file, pending.bytes))
            failures.append({pending.path, *reason});
    }
    m_pending.clear();
    return failures;
}

#endif
