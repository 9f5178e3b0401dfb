#include "schema/RecoverySlot.h"

#include "schema/AtomicWrite.h"
#include "schema/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView CopySuffix = u".recovery";
constexpr QStringView LockSuffix = u".lock";
constexpr QStringView UnreadableFolder = u"unreadable";
// Copies hold the writer's work, which is nobody else's to read.
constexpr QFileDevice::Permissions CopyPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions FolderPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QString pathOf(const QString &folder, const QString &id, QStringView suffix)
{
    return folder + u'/' + id + suffix.toString();
}

// Whether the lock file at path holds nothing that QLockFile can read (it is
// empty, garbage, or no regular file) and no process holds it. QLockFile
// takes its system lock on the file before it writes what it holds, so a
// lock that a live window is taking is never mistaken for one.
bool isAbandonedGarbage(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat status
    {};
    if (::lstat(name.constData(), &status) != 0)
        return false;
    if (!S_ISREG(status.st_mode))
        return true;
    if (QLockFile(path).getLockInfo(nullptr, nullptr, nullptr))
        return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return !held;
#else
    return !QLockFile(path).getLockInfo(nullptr, nullptr, nullptr);
#endif
}

// A lock held for a window's whole life: it is stale only once the process
// that took it has gone, never for its age alone. A lock that says nothing
// of its process and that nobody holds is stale as well.
std::unique_ptr<QLockFile> tryLock(const QString &path)
{
    // QLockFile would read a lock that is no regular file (a FIFO would
    // never answer), so such a one goes first.
    const QFileInfo info(path);
    if ((info.isSymLink() || (info.exists() && !info.isFile())) && isAbandonedGarbage(path))
        QFile::remove(path);
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    if (lock->error() != QLockFile::LockFailedError || !isAbandonedGarbage(path))
        return nullptr;
    QFile::remove(path);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

// Makes folder, readable by its owner alone, or says why it cannot be had.
std::optional<QString> makePrivateFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return u"%1 is not a folder"_s.arg(QDir::toNativeSeparators(folder));
    if (!info.exists()) {
        if (!QDir().mkpath(info.absolutePath()) || !QDir().mkdir(folder, FolderPermissions)) {
            if (!QFileInfo(folder).isDir())
                return u"Cannot create the folder %1"_s.arg(QDir::toNativeSeparators(folder));
        }
    }
    // A folder made before its permissions were kept narrow.
    if (QFile::permissions(folder) != FolderPermissions)
        QFile::setPermissions(folder, FolderPermissions);
    return std::nullopt;
}

} // namespace

QString recoveryFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data.isEmpty() ? QString() : data + u"/recovery"_s;
}

RecoverySlot::RecoverySlot(const QString &folder)
    : m_folder(folder), m_id(QUuid::createUuid().toString(QUuid::WithoutBraces))
{}

RecoverySlot::RecoverySlot(QString folder, QString id, std::unique_ptr<QLockFile> lock)
    : m_folder(std::move(folder)), m_id(std::move(id)), m_lock(std::move(lock))
{}

RecoverySlot::RecoverySlot(RecoverySlot &&) noexcept = default;
RecoverySlot &RecoverySlot::operator=(RecoverySlot &&) noexcept = default;
RecoverySlot::~RecoverySlot() = default;

QString RecoverySlot::copyPath() const
{
    return pathOf(m_folder, m_id, CopySuffix);
}

std::optional<QString> RecoverySlot::write(const RecoveryCopy &copy)
{
    if (m_folder.isEmpty())
        return u"There is no application data folder"_s;
    if (const std::optional<QString> reason = makePrivateFolder(m_folder))
        return reason;
    // The lock comes before the copy, so that a copy is never without one.
    if (!m_lock) {
        m_lock = tryLock(pathOf(m_folder, m_id, LockSuffix));
        if (!m_lock)
            return u"Cannot lock the recovery copy %1: %2"_s.arg(
                QDir::toNativeSeparators(copyPath()), reasonForNoNewFile(m_folder));
    }
    QSaveFile file(copyPath());
    AtomicWriteOptions options;
    options.permissions = CopyPermissions;
    options.replaceLinks = true;
    if (const std::optional<QString> reason =
            writeAtomically(file, encodeRecoveryCopy(copy), options))
        return u"Cannot write the recovery copy %1: %2"_s.arg(QDir::toNativeSeparators(copyPath()),
                                                              *reason);
    return std::nullopt;
}

void RecoverySlot::remove()
{
    QFile::remove(copyPath());
}

std::optional<QString> RecoverySlot::setAside()
{
    const QString aside = m_folder + u'/' + UnreadableFolder.toString();
    if (const std::optional<QString> reason = makePrivateFolder(aside))
        return reason;
    const QString target = aside + u'/' + m_id + CopySuffix.toString();
    // rename() moves a link itself and replaces what stood at the target.
    if (::rename(QFile::encodeName(copyPath()).constData(),
                 QFile::encodeName(target).constData()) != 0)
        return qt_error_string(errno);
    return std::nullopt;
}

std::vector<RecoveryOrphan> takeRecoveryOrphans(const QString &folder,
                                                std::vector<UnreadableRecoveryCopy> *unreadable)
{
    std::vector<RecoveryOrphan> orphans;
    if (folder.isEmpty())
        return orphans;
    const QDir dir(folder);
    // Whatever stands under a copy's name but a folder: links and FIFOs too,
    // which are never read but named as copies that could not be.
    QStringList copies;
    for (const QFileInfo &entry :
         dir.entryInfoList({u"*"_s + CopySuffix.toString()},
                           QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!entry.isDir() || entry.isSymLink())
            copies.append(entry.fileName());
    }
    for (const QString &name : std::as_const(copies)) {
        const QString id = name.chopped(CopySuffix.size());
        std::unique_ptr<QLockFile> lock = tryLock(pathOf(folder, id, LockSuffix));
        if (!lock)
            continue;
        const QString path = pathOf(folder, id, CopySuffix);
        QByteArray bytes;
        std::optional<QString> reason =
            readRegularFile(path, RecoveryCopySizeLimit, &bytes, FileLinks::Refuse);
        std::optional<RecoveryCopy> copy;
        if (!reason) {
            copy = decodeRecoveryCopy(bytes);
            if (!copy)
                reason = u"Not a whole recovery copy"_s;
        }
        bytes = QByteArray();
        if (copy)
            orphans.push_back({RecoverySlot(folder, id, std::move(lock)), std::move(*copy)});
        else if (unreadable)
            unreadable->push_back({RecoverySlot(folder, id, std::move(lock)), *reason});
    }
    // A window that lost its copy (to a save, say) and then ended without
    // closing leaves its lock; taking it removes it as it goes.
    const QStringList locks = dir.entryList({u"*"_s + LockSuffix.toString()}, QDir::Files);
    for (const QString &name : locks) {
        const QString id = name.chopped(LockSuffix.size());
        if (!copies.contains(id + CopySuffix.toString()))
            tryLock(dir.filePath(name));
    }

    std::stable_sort(orphans.begin(), orphans.end(),
                     [](const RecoveryOrphan &a, const RecoveryOrphan &b) {
                         return a.copy.writtenAt > b.copy.writtenAt;
                     });
    return orphans;
}
