#include "ui/RecoveryKeeper.h"

#include <QDateTime>
#include <QMetaObject>
#include <QTimer>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// The writing thread. It takes one job at a time; a job handed over while
// another waits takes its place, since only the latest state matters.
class RecoveryKeeper::Writer
{
public:
    Writer(const QString &folder, RecoveryKeeper *keeper)
        : m_slot(folder), m_keeper(keeper), m_thread([this] { run(); })
    {}

    // Does the job still waiting, then stops.
    ~Writer()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    // Hands over a write of copy and returns its ticket.
    quint64 write(RecoveryCopy copy) { return hand(Job{std::move(copy)}); }
    // Hands over the removal of the copy.
    void remove() { hand(Job{}); }

    // Waits until the job of ticket, and every one before it, is done;
    // returns nothing when the last one done succeeded, else its reason.
    std::optional<QString> wait(quint64 ticket)
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [&] { return m_done >= ticket; });
        return m_lastFailure;
    }

private:
    // The copy to write; without one, the copy is removed.
    struct Job
    {
        std::optional<RecoveryCopy> copy;
    };

    quint64 hand(Job job)
    {
        quint64 ticket = 0;
        {
            const std::lock_guard lock(m_mutex);
            m_waiting = std::move(job);
            ticket = ++m_handed;
        }
        m_wake.notify_all();
        return ticket;
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_done < m_handed || m_stopping; });
            if (m_done == m_handed)
                return;
            const Job job = std::move(*m_waiting);
            m_waiting.reset();
            const quint64 ticket = m_handed;
            lock.unlock();

            std::optional<QString> failure;
            if (job.copy) {
                failure = m_slot.write(*job.copy);
                QMetaObject::invokeMethod(
                    m_keeper, [keeper = m_keeper, failure] { keeper->noteWrite(failure); },
                    Qt::QueuedConnection);
            } else {
                m_slot.remove();
            }

            lock.lock();
            m_done = ticket;
            m_lastFailure = failure;
            m_wake.notify_all();
        }
    }

    RecoverySlot m_slot; // used on the writing thread only
    RecoveryKeeper *m_keeper;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_waiting;
    quint64 m_handed = 0;
    quint64 m_done = 0;
    std::optional<QString> m_lastFailure;
    bool m_stopping = false;
    std::thread m_thread;
};

namespace {

class QtKeeperTimer final : public KeeperTimer
{
public:
    QtKeeperTimer()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { onTimeout(); });
    }

    void start(std::chrono::milliseconds interval) override { m_timer.start(interval); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

KeeperTimer::~KeeperTimer() = default;

RecoveryKeeper::RecoveryKeeper(std::function<RecoveryCopy()> snapshot, const QString &folder,
                               QObject *parent, const KeeperTimers &timers)
    : QObject(parent), m_snapshot(std::move(snapshot)), m_folder(folder),
      m_writer(std::make_unique<Writer>(folder, this))
{
    const KeeperTimers make =
        timers ? timers : [] { return std::unique_ptr<KeeperTimer>(new QtKeeperTimer); };
    m_pause = make();
    m_longest = make();
    m_pause->onTimeout = [this] { startWrite(); };
    m_longest->onTimeout = [this] { startWrite(); };
}

RecoveryKeeper::~RecoveryKeeper()
{
    // Only an ending session leaves a copy behind a window that goes; a
    // window closed in the ordinary way has removed its own already.
    if (!m_kept && m_copyMayExist)
        m_writer->remove();
    m_writer.reset();
}

void RecoveryKeeper::setModified(bool modified)
{
    // A change after the session was said to end means it goes on.
    m_kept = false;
    m_modified = modified;
    if (!modified) {
        discard();
        return;
    }
    m_pause->start(Pause);
    // The longest wait runs from the first change the copy lacks; later
    // changes do not put it off.
    if (!m_longest->isActive())
        m_longest->start(Longest);
}

void RecoveryKeeper::startWrite()
{
    if (m_modified)
        handOver();
}

bool RecoveryKeeper::writeNow()
{
    return !writeNowOrSayWhy();
}

std::optional<QString> RecoveryKeeper::writeNowOrSayWhy()
{
    if (!m_modified)
        return std::nullopt;
    return m_writer->wait(handOver());
}

void RecoveryKeeper::noteWrite(const std::optional<QString> &failure)
{
    if (!failure) {
        // A copy holds the work again: a later failure is told anew.
        m_told = false;
        setFailure(QString());
    } else if (m_modified) {
        setFailure(*failure);
        if (!m_told) {
            m_told = true;
            emit failureBegan(*failure);
        }
    }
    emit writeFinished(!failure);
}

void RecoveryKeeper::setFailure(const QString &reason)
{
    if (reason == m_failure)
        return;
    m_failure = reason;
    emit failureChanged(reason);
}

quint64 RecoveryKeeper::handOver()
{
    m_pause->stop();
    m_longest->stop();
    m_copyMayExist = true;
    RecoveryCopy copy = m_snapshot();
    copy.writtenAt = QDateTime::currentDateTimeUtc();
    return m_writer->write(std::move(copy));
}

void RecoveryKeeper::discard()
{
    m_pause->stop();
    m_longest->stop();
    // Nothing is left to keep safe.
    setFailure(QString());
    if (!m_copyMayExist)
        return;
    m_copyMayExist = false;
    m_writer->remove();
}

std::optional<QString> RecoveryKeeper::keepForNextStart()
{
    std::optional<QString> failure = writeNowOrSayWhy();
    m_kept = true;
    return failure;
}

std::vector<RecoveryOrphan>
RecoveryKeeper::takeOrphans(std::vector<UnreadableRecoveryCopy> *unreadable) const
{
    return takeRecoveryOrphans(m_folder, unreadable);
}
