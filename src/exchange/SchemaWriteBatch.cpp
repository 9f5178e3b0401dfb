#include "exchange/SchemaWriteBatch.h"

#include "schema/AtomicWrite.h"

#include <QSaveFile>

#ifdef Q_OS_LINUX
#include "exchange/Parallel.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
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
    QByteArray temporary; // empty once it is gone
    int fd = -1;          // open until it is synced
    std::optional<QString> failure;
};

// So many files are open at once at most.
constexpr qsizetype FilesAtOnce = 256;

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
// permissions, and starts its writing to the disk; the file stays open.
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
    if (failure) {
        ::close(fd);
        ::unlink(name.constData());
        staged.failure = failure;
        return staged;
    }
    // Every file of the batch goes to the disk at once; its sync then only
    // waits for it.
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    staged.fd = fd;
    staged.temporary = name;
    return staged;
}

// Waits until the staged file is on the disk, and closes it.
void finish(Staged &staged)
{
    if (staged.fd < 0)
        return;
    int result = 0;
    do {
        result = ::fdatasync(staged.fd);
    } while (result != 0 && errno == EINTR);
    // A file system that cannot sync at all is not a failure.
    if (result != 0 && errno != EINVAL && errno != ENOTSUP && errno != EROFS)
        staged.failure = qt_error_string(errno);
    if (::close(staged.fd) != 0 && !staged.failure)
        staged.failure = qt_error_string(errno);
    staged.fd = -1;
    if (staged.failure) {
        ::unlink(staged.temporary.constData());
        staged.temporary.clear();
    }
}

} // namespace

QList<SchemaWriteBatch::Failure> SchemaWriteBatch::commit()
{
    std::vector<Staged> staged(std::size_t(m_pending.size()));
    // The new contents reach the disk before any of them takes its target's
    // place: a crash leaves each file either as it was or as it is now.
    for (qsizetype first = 0; first < m_pending.size(); first += FilesAtOnce) {
        const qsizetype count = std::min(FilesAtOnce, m_pending.size() - first);
        forEachIndex(count, [&](qsizetype i) {
            staged[std::size_t(first + i)] =
                stage(m_pending[first + i].path, m_pending[first + i].bytes);
        });
        forEachIndex(count, [&](qsizetype i) { finish(staged[std::size_t(first + i)]); });
    }
    QSet<QByteArray> folders;
    QList<Failure> failures;
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        Staged &file = staged[std::size_t(i)];
        if (!file.failure && ::rename(file.temporary.constData(), file.target.constData()) != 0)
            file.failure = qt_error_string(errno);
        if (file.failure) {
            if (!file.temporary.isEmpty())
                ::unlink(file.temporary.constData());
            failures.append({m_pending[i].path, *file.failure});
        } else {
            folders.insert(directoryOf(file.target));
        }
    }
    // The renames themselves, once for every folder.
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
