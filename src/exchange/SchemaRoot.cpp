#include "exchange/SchemaRoot.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// The path from the root of the file system, cleaned of "." and ".." as
// text: the characters that carry bytes of a name that is not UTF-8 stay as
// they are, which a round trip through the system's encoding would replace.
QString absoluteCleanPath(const QString &path)
{
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path);
}

} // namespace

SchemaRoot::SchemaRoot(const QString &folder) : m_absolute(absoluteCleanPath(folder)) {}

std::optional<QString> SchemaRoot::relativePath(const QString &path) const
{
    const QString absolute = absoluteCleanPath(path);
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
