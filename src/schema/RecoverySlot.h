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
struct UnreadableRecoveryCopy;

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
    // Moves the copy, whatever it is, into the folder "unreadable" beside
    // it, where no start looks for copies; nothing on success, the reason on
    // failure.
    std::optional<QString> setAside();

    QString copyPath() const;

private:
    friend std::vector<RecoveryOrphan>
    takeRecoveryOrphans(const QString &folder, std::vector<UnreadableRecoveryCopy> *unreadable);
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

// A copy that no running window holds and that could not be read: no
// regular file (a link is never followed), larger than RecoveryCopySizeLimit,
// or not a whole copy of this version.
struct UnreadableRecoveryCopy
{
    RecoverySlot slot;
    QString reason;
};

// The orphaned copies in folder, newest first, each locked by its slot until
// the slot goes. Copies of windows still running are left where they are;
// locks that no longer guard a copy and that no running window holds are
// removed, as are locks that say nothing of their process and that nobody
// holds. Only regular files up to RecoveryCopySizeLimit are read; the copies
// that could not be read go to unreadable when it is given, each locked by
// its slot as well.
std::vector<RecoveryOrphan>
takeRecoveryOrphans(const QString &folder,
                    std::vector<UnreadableRecoveryCopy> *unreadable = nullptr);
