// The recovery keeper on timers of the test's own, so that no test waits for
// them: the copy is written once the writer pauses, while typing goes on no
// later than the longest wait, not at all once the work is saved, and again
// after a write that failed only with the next change.

#include "schema/RecoveryCopy.h"
#include "ui/RecoveryKeeper.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Time that passes only when the test says so, and the timers that run on it.
class ManualClock
{
public:
    class Timer final : public KeeperTimer
    {
    public:
        explicit Timer(ManualClock &clock) : m_clock(clock) {}
        void start(std::chrono::milliseconds interval) override
        {
            m_due = m_clock.m_now + interval;
            m_active = true;
        }
        void stop() override { m_active = false; }
        bool isActive() const override { return m_active; }

    private:
        friend class ManualClock;
        ManualClock &m_clock;
        std::chrono::milliseconds m_due{};
        bool m_active = false;
    };

    KeeperTimers timers()
    {
        return [this] {
            auto timer = std::make_unique<Timer>(*this);
            m_timers.push_back(timer.get());
            return std::unique_ptr<KeeperTimer>(std::move(timer));
        };
    }

    // Lets time pass, firing each timer that falls due on the way, the
    // earliest first.
    void advance(std::chrono::milliseconds by)
    {
        const std::chrono::milliseconds until = m_now + by;
        for (;;) {
            Timer *next = nullptr;
            for (Timer *timer : m_timers) {
                if (timer->m_active && timer->m_due <= until &&
                    (!next || timer->m_due < next->m_due))
                    next = timer;
            }
            if (!next)
                break;
            m_now = next->m_due;
            next->m_active = false;
            next->onTimeout();
        }
        m_now = until;
    }

    std::chrono::milliseconds now() const { return m_now; }

private:
    std::chrono::milliseconds m_now{};
    std::vector<Timer *> m_timers;
};

} // namespace

class TestRecoveryKeeper : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writtenAfterAPause();
    void typingOnIsWrittenWithinTheLongestWait();
    void savedWorkIsNotWritten();
    void failedWriteIsTriedAgainAfterTheNextChange();

private:
    // A keeper on the clock whose snapshots are counted, as the times of
    // the clock at which it took them.
    std::unique_ptr<RecoveryKeeper> makeKeeper(const QString &folder);
    QStringList copies(const QString &folder) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    ManualClock m_clock;
    std::vector<std::chrono::milliseconds> m_snapshots;
};

void TestRecoveryKeeper::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_clock = ManualClock();
    m_snapshots.clear();
}

void TestRecoveryKeeper::cleanup()
{
    m_dir.reset();
}

std::unique_ptr<RecoveryKeeper> TestRecoveryKeeper::makeKeeper(const QString &folder)
{
    return std::make_unique<RecoveryKeeper>(
        [this] {
            m_snapshots.push_back(m_clock.now());
            RecoveryCopy copy;
            copy.document.schemaName = u"intro"_s;
            copy.document.entry(Language::English).body =
                QString::number(qsizetype(m_snapshots.size()));
            return copy;
        },
        folder, nullptr, m_clock.timers());
}

QStringList TestRecoveryKeeper::copies(const QString &folder) const
{
    return QDir(folder).entryList({u"*.recovery"_s}, QDir::Files);
}

void TestRecoveryKeeper::writtenAfterAPause()
{
    const std::unique_ptr<RecoveryKeeper> keeper = makeKeeper(m_dir->path());
    QSignalSpy written(keeper.get(), &RecoveryKeeper::writeFinished);
    keeper->setModified(true);
    m_clock.advance(RecoveryKeeper::Pause - 1ms);
    QVERIFY(m_snapshots.empty());
    m_clock.advance(1ms);
    QCOMPARE(m_snapshots, std::vector({RecoveryKeeper::Pause}));
    QVERIFY(written.wait());
    QCOMPARE(written.first().at(0).toBool(), true);
    QCOMPARE(copies(m_dir->path()).size(), 1);
    // Nothing more waits once the copy holds the work.
    m_clock.advance(10 * RecoveryKeeper::Longest);
    QCOMPARE(m_snapshots.size(), std::size_t(1));
}

void TestRecoveryKeeper::typingOnIsWrittenWithinTheLongestWait()
{
    const std::unique_ptr<RecoveryKeeper> keeper = makeKeeper(m_dir->path());
    // A change every quarter of the pause never lets it run out.
    const auto key = RecoveryKeeper::Pause / 4;
    while (m_clock.now() < 3 * RecoveryKeeper::Longest) {
        keeper->setModified(true);
        m_clock.advance(key);
    }
    QCOMPARE(m_snapshots, std::vector({RecoveryKeeper::Longest, 2 * RecoveryKeeper::Longest,
                                       3 * RecoveryKeeper::Longest}));
    // The last write took every change: nothing waits once typing stops.
    m_clock.advance(10 * RecoveryKeeper::Longest);
    QCOMPARE(m_snapshots.size(), std::size_t(3));
    // A change after that is written once the writer pauses.
    keeper->setModified(true);
    m_clock.advance(RecoveryKeeper::Pause);
    QCOMPARE(m_snapshots.back(), m_clock.now());
    QCOMPARE(m_snapshots.size(), std::size_t(4));
    QVERIFY(keeper->writeNow());
}

void TestRecoveryKeeper::savedWorkIsNotWritten()
{
    const std::unique_ptr<RecoveryKeeper> keeper = makeKeeper(m_dir->path());
    keeper->setModified(true);
    QVERIFY(keeper->writeNow());
    QCOMPARE(copies(m_dir->path()).size(), 1);

    keeper->setModified(true);
    m_clock.advance(RecoveryKeeper::Pause / 2);
    // Saved before the pause ran out: the waits stop and the copy goes.
    keeper->setModified(false);
    m_clock.advance(10 * RecoveryKeeper::Longest);
    QCOMPARE(m_snapshots.size(), std::size_t(1));
    QTRY_COMPARE(copies(m_dir->path()), QStringList());
}

void TestRecoveryKeeper::failedWriteIsTriedAgainAfterTheNextChange()
{
    // Where the folder should be there is a file.
    const QString folder = m_dir->filePath(u"recovery"_s);
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const std::unique_ptr<RecoveryKeeper> keeper = makeKeeper(folder);
    QSignalSpy written(keeper.get(), &RecoveryKeeper::writeFinished);
    keeper->setModified(true);
    m_clock.advance(RecoveryKeeper::Pause);
    QVERIFY(written.wait());
    QCOMPARE(written.takeFirst().at(0).toBool(), false);
    // Nothing is tried again until the next change.
    m_clock.advance(10 * RecoveryKeeper::Longest);
    QCOMPARE(m_snapshots.size(), std::size_t(1));

    QVERIFY(blocker.remove());
    keeper->setModified(true);
    m_clock.advance(RecoveryKeeper::Pause);
    QVERIFY(written.wait());
    QCOMPARE(written.takeFirst().at(0).toBool(), true);
    QCOMPARE(copies(folder).size(), 1);
}

QTEST_GUILESS_MAIN(TestRecoveryKeeper)
#include "test_recovery_keeper.moc"
