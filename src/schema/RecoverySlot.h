#pragma once

// Where one window keeps its recovery copy: the pair <id>.lock and
// <id>.recovery in the recovery folder. The slot holds the lock from its
// first write for as long as it lives, so no two windows share a copy and a
// start never takes the copy of a window that still runs; a copy whose lock
// can be taken is one that a run which did not end cleanly left behind.

#include "schema/RecoveryCopy.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QLockFile;
struct RecoveryOrphan;

// "recovery" in the user's application data folder; empty where the system
// names no such folder.
QString recoveryFolder();

class RecoverySlot
{
public:
    // A slot of its own in folder, under a new id. Nothing is created on
    // disk before the first write.
    explicit RecoverySlot(const QString &folder);
    RecoverySlot(RecoverySlot &&) noexcept;
    RecoverySlot &operator=(RecoverySlot &&) noexcept;
    // Lets go of the lock and leaves the copy, if there is one, in place.
    ~RecoverySlot();

    // Replaces the copy as a whole: after a failure the former copy stands
    // unchanged. Nothing on success, the system's reason on failure.
    std::optional<QString> write(const RecoveryCopy &copy);
    // Removes the copy; the slot keeps its lock.
    void remove();

    QString copyPath() const;

private:
    friend std::vector<RecoveryOrphan> takeRecoveryOrphans(const QString &folder);
    RecoverySlot(QString folder, QString id, std::unique_ptr<QLockFile> lock);

    QString m_folder;
    QString m_id;
    std::unique_ptr<QLockFile> m_lock;
};

// A copy that no running window holds, with the slot that now holds it.
struct RecoveryOrphan
{
    RecoverySlot slot;
    RecoveryCopy copy;
};

// The orphaned copies in folder, newest first, each locked by its slot until
// the slot goes. Copies that cannot be read are left where they are, and so
// are copies of windows still running; locks that no longer guard a copy
// and that no running window holds are removed.
std::vector<RecoveryOrphan> takeRecoveryOrphans(const QString &folder);
