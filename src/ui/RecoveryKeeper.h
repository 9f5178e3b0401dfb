#pragma once

// Keeps the recovery copy of a window that holds unsaved work. After a change
// the copy is written once the writer pauses, and while typing goes on no
// change waits longer than Longest. The window's state is taken on the UI
// thread, where copying its shared strings is cheap, and written on a thread
// of the keeper's own, so that writing never holds up typing; of the states
// waiting to be written only the latest is. A write that fails is told once
// for each run of failures (failureBegan), is known for as long as it lasts
// (failureChanged), and is tried again after the next change. Once the window
// holds no unsaved work, the copy is removed.

#include "schema/RecoverySlot.h"
#include "schema/SchemaDocument.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A single-shot timer of the keeper's. A keeper runs on Qt's timers unless
// it is given others, as a test gives it timers that fire when it says.
class KeeperTimer
{
public:
    virtual ~KeeperTimer();

    // Runs onTimeout once, interval from now, unless the timer is stopped or
    // started again before.
    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    std::function<void()> onTimeout;
};
using KeeperTimers = std::function<std::unique_ptr<KeeperTimer>()>;

class RecoveryKeeper : public QObject
{
    Q_OBJECT

public:
    // The pause after the last change before the copy is written.
    static constexpr std::chrono::milliseconds Pause{1000};
    // The longest a change waits for the copy while typing goes on; it
    // leaves the write a second to reach the disk within five seconds.
    static constexpr std::chrono::milliseconds Longest{4000};

    // snapshot gives the window's state as it stands and the file it
    // belongs to, and the keeper stamps it with the time; the copy is kept
    // in folder, beside those of other windows. timers makes the keeper's
    // two timers; without it they are Qt's.
    RecoveryKeeper(std::function<RecoveryCopy()> snapshot, const QString &folder,
                   QObject *parent = nullptr, const KeeperTimers &timers = {});
    // Finishes the writing and removes the copy, unless it is kept for the
    // next start.
    ~RecoveryKeeper() override;

    // Told after every change whether the window holds unsaved work.
    void setModified(bool modified);
    // Takes the window's state now and hands it to the writing thread,
    // without waiting for the write.
    void startWrite();
    // Writes the window's unsaved work now and waits for the write; returns
    // whether the copy holds it (true when there is nothing to write).
    bool writeNow();
    // The same; nothing when the copy holds the work, else the reason.
    std::optional<QString> writeNowOrSayWhy();
    // The window's work was saved or given up: the copy goes.
    void discard();

    // The session is ending: the unsaved work is written now, and the copy
    // stays for the next start, until the next change. Nothing when the copy
    // holds the work, else why it could not be written.
    std::optional<QString> keepForNextStart();
    bool isKeptForNextStart() const { return m_kept; }

    // The copies in the folder that no running window holds, newest first;
    // those that could not be read go to unreadable when it is given.
    std::vector<RecoveryOrphan>
    takeOrphans(std::vector<UnreadableRecoveryCopy> *unreadable = nullptr) const;

    // Why the last copy could not be written, while the window holds work
    // that no copy keeps; empty otherwise.
    QString failure() const { return m_failure; }

signals:
    // After each write, on the keeper's thread: whether the copy now holds
    // the state that was handed over.
    void writeFinished(bool succeeded);
    // The first failed write since the last that succeeded (or since the
    // start), with the reason.
    void failureBegan(const QString &reason);
    // failure() changed: a write failed, failed for another reason, or the
    // work is kept or needs no keeping again (empty).
    void failureChanged(const QString &reason);

private:
    class Writer;

    // Hands the state over and returns the ticket of its write.
    quint64 handOver();
    // On the keeper's thread, after each write.
    void noteWrite(const std::optional<QString> &failure);
    void setFailure(const QString &reason);

    std::function<RecoveryCopy()> m_snapshot;
    QString m_folder;
    std::unique_ptr<KeeperTimer> m_pause;
    std::unique_ptr<KeeperTimer> m_longest;
    bool m_modified = false;
    bool m_copyMayExist = false;
    bool m_kept = false;
    // The failure is told until a write succeeds.
    bool m_told = false;
    QString m_failure;
    std::unique_ptr<Writer> m_writer;
};
