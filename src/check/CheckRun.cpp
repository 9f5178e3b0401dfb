#include "check/CheckRun.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

void LoadedBytesLimit::acquire(qint64 bytes)
{
    std::unique_lock lock(m_mutex);
    m_released.wait(lock, [&] { return m_loaded == 0 || m_loaded + bytes <= m_limit; });
    m_loaded += bytes;
    m_peak = std::max(m_peak, m_loaded);
}

void LoadedBytesLimit::release(qint64 bytes)
{
    {
        const std::lock_guard lock(m_mutex);
        m_loaded -= bytes;
    }
    m_released.notify_all();
}

qint64 LoadedBytesLimit::peak() const
{
    const std::lock_guard lock(m_mutex);
    return m_peak;
}

// A hand-made pool rather than QtConcurrent's ordered map: that keeps every
// result until the whole run ends, where here each is freed once it is
// reported, and a thread that waits for the next file to be reported never
// blocks a thread that checks.
void runInOrder(qsizetype count, int threads, const std::function<void(qsizetype)> &work,
                const std::function<void(qsizetype)> &report)
{
    const auto oneByOne = [&] {
        for (qsizetype i = 0; i < count; ++i) {
            work(i);
            report(i);
        }
    };
    // Items are taken a few at a time: few enough that the results flow in
    // order, enough that the threads rarely meet. No more threads than there
    // are turns: a few items are done here alone.
    constexpr qsizetype ItemsPerTurn = 16;
    threads = int(std::min<qsizetype>(threads, (count + ItemsPerTurn - 1) / ItemsPerTurn));
    if (threads <= 1) {
        oneByOne();
        return;
    }

    std::vector<char> done(std::size_t(count), 0);
    std::mutex mutex;
    std::condition_variable finished;
    // The item that this thread waits for, or -1; a thread that finishes it
    // wakes this one, and no other wakes it in vain.
    qsizetype awaited = -1;
    std::atomic<qsizetype> next = 0;
    const auto run = [&] {
        for (;;) {
            const qsizetype first = next.fetch_add(ItemsPerTurn);
            if (first >= count)
                return;
            const qsizetype last = std::min(first + ItemsPerTurn, count);
            for (qsizetype i = first; i < last; ++i) {
                work(i);
                bool wake = false;
                {
                    const std::lock_guard lock(mutex);
                    done[std::size_t(i)] = 1;
                    wake = awaited == i;
                }
                if (wake)
                    finished.notify_one();
            }
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(std::size_t(threads));
    for (int t = 0; t < threads; ++t) {
        try {
            workers.emplace_back(run);
        } catch (const std::system_error &) {
            // The system gives no more threads: those that run do every
            // item, and without any this one does them as they come.
            break;
        }
    }
    if (workers.empty()) {
        oneByOne();
        return;
    }
    for (qsizetype i = 0; i < count;) {
        qsizetype ready = i;
        {
            std::unique_lock lock(mutex);
            if (done[std::size_t(i)] == 0) {
                awaited = i;
                finished.wait(lock, [&] { return done[std::size_t(i)] != 0; });
                awaited = -1;
            }
            while (ready < count && done[std::size_t(ready)] != 0)
                ++ready;
        }
        for (; i < ready; ++i)
            report(i);
    }
    for (std::thread &worker : workers)
        worker.join();
}
