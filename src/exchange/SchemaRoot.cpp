/*
 * Turns schema paths into names below one root folder and back, by their text alone.
 */
#include "exchange/SchemaRoot.h"

#include <QDir>

using namespace Qt::StringLiterals;

// m_current must be set first, since absoluteCleanPath() reads it for a relative folder.
SchemaRoot::SchemaRoot(const QString &folder)
    : m_current(QDir::currentPath()), m_absolute(absoluteCleanPath(folder))
{}

QString SchemaRoot::absoluteCleanPath(const QString &path) const
{
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : m_current + u'/' + path);
}

std::optional<QString> SchemaRoot::relativePath(const QString &path) const
{
    const QString absolute = absoluteCleanPath(path);
    // The closing "/" keeps "/a/bc" from passing as below "/a/b"; a root of "/" already has it.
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
    // Comparing with the cleaned form also refuses "a//b" and "a/../b".
    if (cleaned == u".." || cleaned.startsWith(u"../") || cleaned == u"." || cleaned != relative)
        return std::nullopt;
    const QString prefix = m_absolute.endsWith(u'/') ? m_absolute : m_absolute + u'/';
    return prefix + relative;
}
