#pragma once

// Running scrivant-check's file checks side by side: each on one of a few
// threads, their results handed on in the order of the files, and the bytes
// of the files loaded at once held under a limit whatever the number of
// threads, so that large files do not each bring their own memory.

#include <QtGlobal>
#include <condition_variable>
#include <functional>
#include <mutex>

// The bytes of files that may be loaded at once.
class LoadedBytesLimit
{
public:
    explicit LoadedBytesLimit(qint64 limit) : m_limit(limit) {}

    // Waits until bytes more fit under the limit, or until nothing else is
    // loaded: a file larger than the limit is loaded alone.
    void acquire(qint64 bytes);
    void release(qint64 bytes);

    qint64 limit() const { return m_limit; }
    // The most that was loaded at once so far.
    qint64 peak() const;

private:
    qint64 m_limit;
    qint64 m_loaded = 0;
    qint64 m_peak = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
};

// Runs work(i) for every i from 0 to count - 1 on up to threads threads (1,
// or a few items: here, one after the other), each taking 16 items a turn, and calls report(i)
// here, in the order of i, as soon as work(i) and every work before it have returned. work keeps
// its own result; report may free it.
void runInOrder(qsizetype count, int threads, const std::function<void(qsizetype)> &work,
                const std::function<void(qsizetype)> &report);
