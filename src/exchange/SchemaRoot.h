#pragma once

// The folder below which an exchange file names its schemas: a unit names
// its schema by the path relative to it, so that nothing of the machine it
// was exported on goes into the file.

#include <QString>
#include <optional>

class SchemaRoot
{
public:
    explicit SchemaRoot(const QString &folder);

    // The path of a schema file relative to the root, with "/" between its
    // folders; nothing for one outside it.
    std::optional<QString> relativePath(const QString &path) const;

    // The file that a unit's relative path names; nothing for a path that
    // would leave the root (absolute, or climbing out with "..").
    std::optional<QString> filePath(const QString &relative) const;

private:
    // The path from the root of the file system, cleaned of "." and ".." as
    // text: the characters that carry bytes of a name that is not UTF-8 stay
    // as they are, which a round trip through the system's encoding would
    // replace.
    QString absoluteCleanPath(const QString &path) const;

    QString m_current;  // the current folder, as the command started
    QString m_absolute; // cleaned, without a trailing "/"
};
