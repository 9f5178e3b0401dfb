#include "exchange/SchemaRoot.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

SchemaRoot::SchemaRoot(const QString &folder)
    : m_absolute(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
{}

std::optional<QString> SchemaRoot::relativePath(const QString &path) const
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString prefix = m_absolute.endsWith(u'/') ? m_absolute : m_absolute + u'/';
    if (!absolute.startsWith(prefix) || absolute.size() == prefix.size())
        return std::nullopt;
    return absolute.sliced(prefix.size());
}

std::optional<QString> SchemaRoot::filePath(const QString &relative) const
{
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.contains(u'\\'))
        return std::nullopt;
    const QString cleaned = QDir::cleanPath(relative);
    if (cleaned == u".." || cleaned.startsWith(u"../") || cleaned == u"." || cleaned != relative)
        return std::nullopt;
    const QString prefix = m_absolute.endsWith(u'/') ? m_absolute : m_absolute + u'/';
    return prefix + relative;
}
