#pragma once

// Running work on every core, item by item, for the files of an export or an
// import: each item's result is kept in its own slot, so that what the
// command prints comes out in the order of the items whatever the threads.

#include <QThread>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

// Calls work(i) for every i from 0 to count - 1, on as many threads as the
// machine has cores; returns once every call has returned. work must be safe
// to call from several threads at once for different i.
template <typename Work> void forEachIndex(qsizetype count, const Work &work)
{
    const qsizetype threads = std::min<qsizetype>(count, std::max(1, QThread::idealThreadCount()));
    if (threads <= 1) {
        for (qsizetype i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::atomic<qsizetype> next{0};
    const auto run = [&] {
        for (qsizetype i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::thread> pool;
    pool.reserve(std::size_t(threads - 1));
    for (qsizetype t = 1; t < threads; ++t)
        pool.emplace_back(run);
    run();
    for (std::thread &thread : pool)
        thread.join();
}
