#pragma once

// Running work on every core, item by item, for the files of an export or an
// import: each item's result is kept in its own slot, so that what the
// command prints comes out in the order of the items whatever the threads.

#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>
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

// Calls work(i) for every i from 0 to count - 1 on as many threads as the
// machine has cores, and on the calling thread take(i) for each i in order,
// as soon as work(i) has returned: what take does with one result overlaps
// the work on the next ones. Returns once every call has returned.
template <typename Work, typename Take>
void forEachIndexInOrder(qsizetype count, const Work &work, const Take &take)
{
    const qsizetype threads = std::min<qsizetype>(count, std::max(1, QThread::idealThreadCount()));
    if (threads <= 1) {
        for (qsizetype i = 0; i < count; ++i) {
            work(i);
            take(i);
        }
        return;
    }
    const auto done = std::make_unique<std::atomic<bool>[]>(std::size_t(count));
    std::atomic<qsizetype> next{0};
    const auto run = [&] {
        for (qsizetype i = next++; i < count; i = next++) {
            work(i);
            done[std::size_t(i)].store(true, std::memory_order_release);
            done[std::size_t(i)].notify_one();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(std::size_t(threads));
    for (qsizetype t = 0; t < threads; ++t)
        pool.emplace_back(run);
    for (qsizetype i = 0; i < count; ++i) {
        done[std::size_t(i)].wait(false, std::memory_order_acquire);
        take(i);
    }
    for (std::thread &thread : pool)
        thread.join();
}
