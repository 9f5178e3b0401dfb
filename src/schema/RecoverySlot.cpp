#include "schema/RecoverySlot.h"

#include "schema/AtomicWrite.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView CopySuffix = u".recovery";
constexpr QStringView LockSuffix = u".lock";

QString pathOf(const QString &folder, const QString &id, QStringView suffix)
{
    return folder + u'/' + id + suffix.toString();
}

// A lock held for a window's whole life: it is stale only once the process
// that took it has gone, never for its age alone.
std::unique_ptr<QLockFile> tryLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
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
    if (!QDir().mkpath(m_folder))
        return u"Cannot create the folder %1"_s.arg(QDir::toNativeSeparators(m_folder));
    // The lock comes before the copy, so that a copy is never without one.
    if (!m_lock) {
        m_lock = tryLock(pathOf(m_folder, m_id, LockSuffix));
        if (!m_lock)
            return u"Cannot lock the recovery copy %1"_s.arg(QDir::toNativeSeparators(copyPath()));
    }
    QSaveFile file(copyPath());
    return writeAtomically(file, encodeRecoveryCopy(copy));
}

void RecoverySlot::remove()
{
    QFile::remove(copyPath());
}

std::vector<RecoveryOrphan> takeRecoveryOrphans(const QString &folder)
{
    std::vector<RecoveryOrphan> orphans;
    if (folder.isEmpty())
        return orphans;
    const QDir dir(folder);
    const QStringList copies = dir.entryList({u"*"_s + CopySuffix.toString()}, QDir::Files);
    for (const QString &name : copies) {
        const QString id = name.chopped(CopySuffix.size());
        std::unique_ptr<QLockFile> lock = tryLock(pathOf(folder, id, LockSuffix));
        if (!lock)
            continue;
        QFile file(pathOf(folder, id, CopySuffix));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (std::optional<RecoveryCopy> copy = decodeRecoveryCopy(file.readAll()))
            orphans.push_back({RecoverySlot(folder, id, std::move(lock)), std::move(*copy)});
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
