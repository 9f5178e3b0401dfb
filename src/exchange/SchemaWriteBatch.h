#pragma once

// Replacing many schema files, each one atomically: a file is replaced only
// once its new contents are on disk, and on any failure keeps its former
// bytes and leaves no temporary file. The files of a batch are synced to disk
// together, once, rather than one after the other.

#include <QByteArray>
#include <QList>
#include <QString>

class SchemaWriteBatch
{
public:
    struct Failure
    {
        QString path;
        QString reason; // the system's
    };

    void add(const QString &path, const QByteArray &bytes);

    // Writes every file added and forgets them; the files that could not be
    // replaced, each left as it was.
    QList<Failure> commit();

private:
    struct Pending
    {
        QString path;
        QByteArray bytes;
    };
    QList<Pending> m_pending;
};
