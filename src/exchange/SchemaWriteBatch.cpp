#include "exchange/SchemaWriteBatch.h"

#include "schema/AtomicWrite.h"

#include <QSaveFile>

void SchemaWriteBatch::add(const QString &path, const QByteArray &bytes)
{
    m_pending.append({path, bytes});
}

QList<SchemaWriteBatch::Failure> SchemaWriteBatch::commit()
{
    QList<Failure> failures;
    for (const Pending &pending : std::as_const(m_pending)) {
        QSaveFile file(pending.path);
        if (const auto reason = writeAtomically(file, pending.bytes))
            failures.append({pending.path, *reason});
    }
    m_pending.clear();
    return failures;
}
