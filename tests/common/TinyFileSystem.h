#pragma once

// A file system of a few KiB mounted over a temporary folder, for a disk
// that fills up under a save. Mounting needs root (or CAP_SYS_ADMIN); where
// it is refused, a test that needs it is skipped.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/statvfs.h>

class TinyFileSystem
{
public:
    enum class State
    {
        Mounted,
        Refused, // not allowed here: skip
        Failed
    };

    explicit TinyFileSystem(const char *size = "size=16k")
    {
        if (!m_dir.isValid()) {
            m_state = State::Failed;
            return;
        }
        const QByteArray point = QFile::encodeName(m_dir.path());
        const QByteArray options = QByteArray(size) + ",mode=0700";
        if (::mount("tmpfs", point.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                    options.constData()) == 0) {
            m_state = State::Mounted;
        } else {
            m_reason = QString::fromLocal8Bit(std::strerror(errno));
            m_state = (errno == EPERM || errno == EACCES) ? State::Refused : State::Failed;
        }
    }
    ~TinyFileSystem()
    {
        // Unmounted before the folder under it is removed.
        if (m_state == State::Mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    TinyFileSystem(const TinyFileSystem &) = delete;
    TinyFileSystem &operator=(const TinyFileSystem &) = delete;

    State state() const { return m_state; }
    QString reason() const { return m_reason; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Makes the file system read-only, as a write-protected disk is.
    bool makeReadOnly()
    {
        const QByteArray point = QFile::encodeName(m_dir.path());
        return ::mount("tmpfs", point.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    // Makes it writable again.
    bool makeWritable()
    {
        const QByteArray point = QFile::encodeName(m_dir.path());
        return ::mount("tmpfs", point.constData(), "tmpfs", MS_REMOUNT, nullptr) == 0;
    }

    // The bytes that a file may still take.
    qint64 freeBytes() const
    {
        struct statvfs stats = {};
        if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &stats) != 0)
            return -1;
        return qint64(stats.f_bavail) * qint64(stats.f_bsize);
    }

    // Fills the file system with a file of its own until left bytes remain.
    bool fillUntil(qint64 left)
    {
        const qint64 free = freeBytes();
        if (free < left)
            return false;
        QFile filler(filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray bytes(free - left, 'z');
        return filler.write(bytes) == bytes.size() && filler.flush() && freeBytes() == left;
    }

private:
    QTemporaryDir m_dir;
    State m_state = State::Failed;
    QString m_reason;
};

// Skips the test where mounting is not allowed, fails it where it broke.
#define REQUIRE_TINY_FILE_SYSTEM(fs)                                                               \
    do {                                                                                           \
        if ((fs).state() == TinyFileSystem::State::Refused)                                        \
            QSKIP("Mounting a file system needs root or CAP_SYS_ADMIN");                           \
        QVERIFY2((fs).state() == TinyFileSystem::State::Mounted, qPrintable((fs).reason()));       \
    } while (false)
