/*
 * Opens a path once, judges what the descriptor turned out to be, and reads it to its end into the
 * caller's array. The path form hands over to the folder-relative form, which does all the work.
 * Failures come back as text; an empty optional means the bytes are complete.
 */
#include "schema/RegularFile.h"

#include <QFile>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

QString tooLargeReason(qint64 limit)
{
    // The division drops any remainder: a limit of 1.5 MiB is shown as "1 MiB".
    return u"Larger than "_s + QString::number(limit / (1024 * 1024)) + u" MiB"_s;
}

std::optional<QString> readRegularFileAt(int folder, const QByteArray &name, qint64 limit,
                                         QByteArray *bytes,
                                         const std::function<void(qint64)> &sized, int *error,
                                         FileLinks links)
{
    bytes->clear();
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before fstat could
    // reject it.
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == FileLinks::Refuse)
        flags |= O_NOFOLLOW;
    int fd = -1;
    do {
        fd = ::openat(folder, name.constData(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (error)
            *error = errno;
        if (links == FileLinks::Refuse && errno == ELOOP)
            return SymbolicLinkRefused.toString();
        return qt_error_string(errno);
    }
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });

    struct stat status
    {};
    // Asking the descriptor, not the path, keeps the answer true of the file being read even if
    // the name is replaced meanwhile.
    if (::fstat(fd, &status) != 0)
        return qt_error_string(errno);
    if (S_ISDIR(status.st_mode))
        return qt_error_string(EISDIR);
    if (!S_ISREG(status.st_mode))
        return NotARegularFile.toString();
    if (status.st_size > limit)
        return tooLargeReason(limit);
    if (sized)
        sized(qint64(status.st_size));

    // A file may still grow while it is read, or report no size at all.
    constexpr qsizetype Chunk = 64 * 1024;
    const auto most = qsizetype(limit) + 1;
    qsizetype used = 0;
    // The extra byte lets a file of unchanged size reach its end without growing the buffer.
    bytes->resize(std::min(qsizetype(status.st_size) + 1, most));
    for (;;) {
        // A full buffer must grow first, as a zero-length read would look like the end. With size
        // 0 reported, it goes from 1 byte to 65537, then doubles up to limit + 1.
        if (used == bytes->size())
            bytes->resize(std::min(used + std::max(used, Chunk), most));
        const ssize_t count = ::read(fd, bytes->data() + used, std::size_t(bytes->size() - used));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            bytes->clear();
            return qt_error_string(errno);
        }
        if (count == 0)
            break;
        used += qsizetype(count);
        if (used > limit) {
            bytes->clear();
            return tooLargeReason(limit);
        }
    }
    bytes->resize(used);
    return std::nullopt;
}

std::optional<QString> readRegularFile(const QString &path, qint64 limit, QByteArray *bytes,
                                       FileLinks links)
{
    return readRegularFileAt(AT_FDCWD, QFile::encodeName(path), limit, bytes, {}, nullptr, links);
}
