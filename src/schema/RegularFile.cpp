#include "schema/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

QString tooLargeReason(qint64 limit)
{
    return u"Larger than "_s + QString::number(limit / (1024 * 1024)) + u" MiB"_s;
}

#ifdef Q_OS_UNIX
std::optional<QString> readRegularFile(const QString &path, qint64 limit, QByteArray *bytes,
                                       FileLinks links)
{
    bytes->clear();
    const QByteArray name = QFile::encodeName(path);
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == FileLinks::Refuse)
        flags |= O_NOFOLLOW;
    int fd = -1;
    do {
        fd = ::open(name.constData(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (links == FileLinks::Refuse && errno == ELOOP)
            return SymbolicLinkRefused.toString();
        return qt_error_string(errno);
    }
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });

    struct stat status
    {};
    if (::fstat(fd, &status) != 0)
        return qt_error_string(errno);
    if (S_ISDIR(status.st_mode))
        return qt_error_string(EISDIR);
    if (!S_ISREG(status.st_mode))
        return NotARegularFile.toString();
    if (status.st_size > limit)
        return tooLargeReason(limit);

    // A file may still grow while it is read, or report no size at all.
    constexpr qsizetype Chunk = 64 * 1024;
    const auto most = qsizetype(limit) + 1;
    qsizetype used = 0;
    bytes->resize(std::min(qsizetype(status.st_size) + 1, most));
    for (;;) {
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
#else
std::optional<QString> readRegularFile(const QString &path, qint64 limit, QByteArray *bytes,
                                       FileLinks links)
{
    bytes->clear();
    const QFileInfo info(path);
    if (links == FileLinks::Refuse && info.isSymLink())
        return SymbolicLinkRefused.toString();
    if (info.exists() && info.isDir())
        return u"Is a directory"_s;
    if (info.exists() && !info.isFile())
        return NotARegularFile.toString();
    if (info.size() > limit)
        return tooLargeReason(limit);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    *bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    if (bytes->size() > limit) {
        bytes->clear();
        return tooLargeReason(limit);
    }
    return std::nullopt;
}
#endif
