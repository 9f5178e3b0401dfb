#include "check/CheckWalk.h"

#include "schema/RegularFile.h"
#include "schema/SchemaLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QUtf8StringView>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView SchemaSuffix = ".sch";
// The lone surrogates that stand for the bytes 0x80 to 0xFF that are not
// part of valid UTF-8.
constexpr char16_t EscapedByteBase = 0xDC00;

bool isAscii(char c)
{
    return (uchar(c) & 0x80) == 0;
}

// How many bytes the UTF-8 sequence that starts with lead takes, or 0 for a
// byte that starts none.
qsizetype sequenceLength(uchar lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

QString hexByte(uchar byte)
{
    return u"\\x"_s + QString::number(byte, 16).toUpper().rightJustified(2, u'0');
}

int openFolder(int at, const char *name, bool followLink)
{
    int fd = -1;
    do {
        fd = ::openat(at, name,
                      O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK |
                          (followLink ? 0 : O_NOFOLLOW));
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Opens the folder at path, whatever its length: a path too long for the
// system is opened one folder at a time. Gives -1 with errno set.
int openFolderOfAnyPath(const QByteArray &path)
{
    const int fd = openFolder(AT_FDCWD, path.isEmpty() ? "." : path.constData(), true);
    if (fd >= 0 || errno != ENAMETOOLONG)
        return fd;
    int at =
        path.startsWith('/') ? openFolder(AT_FDCWD, "/", true) : openFolder(AT_FDCWD, ".", true);
    for (const QByteArray &part : path.split('/')) {
        if (at < 0)
            return -1;
        if (part.isEmpty())
            continue;
        const int next = openFolder(at, part.constData(), true);
        const int error = errno;
        ::close(at);
        errno = error;
        at = next;
    }
    return at;
}

struct FolderEntry
{
    QByteArray name;
    bool folder = false;
};

// The walk of one folder and its subfolders, keeping one folder open at a
// time: a subfolder is opened from its parent, and the parent opened again
// from it by "..", checked to be the folder it left.
class Walk
{
public:
    explicit Walk(QList<SchemaWalkEntry> &found) : m_found(found) {}

    // Walks the folder open as fd, at the path prefix (ending in "/", or
    // empty for the current folder); gives back a descriptor of the same
    // folder, or -1 when it could not be opened again.
    int walk(int fd, const QString &prefix)
    {
        struct stat self
        {};
        if (::fstat(fd, &self) != 0) {
            fail(prefix, errno);
            return fd;
        }
        QList<FolderEntry> entries;
        if (!read(fd, prefix, entries))
            return fd;
        for (const FolderEntry &entry : std::as_const(entries)) {
            const QString path = prefix + fromSystemBytes(entry.name);
            if (!entry.folder) {
                m_found.append({path, std::nullopt});
                continue;
            }
            const QString folder = path + u'/';
            const int child = openFolder(fd, entry.name.constData(), false);
            if (child < 0) {
                fail(folder, errno);
                continue;
            }
            ::close(fd);
            const int back = walk(child, folder);
            // Back up by "..", or where the subfolder cannot be searched by
            // the folder's own path.
            fd = back < 0 ? -1 : openFolder(back, "..", false);
            if (back >= 0)
                ::close(back);
            if (fd < 0)
                fd = openFolderOfAnyPath(toSystemBytes(prefix));
            const int error = errno;
            struct stat again
            {};
            if (fd < 0 || ::fstat(fd, &again) != 0 || again.st_dev != self.st_dev ||
                again.st_ino != self.st_ino) {
                if (fd >= 0)
                    ::close(fd);
                // What is left of this folder cannot be reached again.
                m_found.append({prefix, fd < 0 ? qt_error_string(error)
                                               : u"The folder was moved while it was read"_s});
                return -1;
            }
        }
        return fd;
    }

private:
    void fail(const QString &folder, int error)
    {
        m_found.append({folder, qt_error_string(error)});
    }

    // The schema files and subfolders of the folder open as fd.
    bool read(int fd, const QString &prefix, QList<FolderEntry> &entries)
    {
        const int listed = ::dup(fd);
        DIR *folder = listed < 0 ? nullptr : ::fdopendir(listed);
        if (!folder) {
            const int error = errno;
            if (listed >= 0)
                ::close(listed);
            fail(prefix, error);
            return false;
        }
        const auto closeFolder = qScopeGuard([folder] { ::closedir(folder); });
        for (;;) {
            errno = 0;
            const dirent *entry = ::readdir(folder);
            if (!entry) {
                if (errno != 0) {
                    fail(prefix, errno);
                    return false;
                }
                break;
            }
            // Hidden, or the folder itself and its parent.
            if (entry->d_name[0] == '.')
                continue;
            const QByteArrayView name(entry->d_name);
            unsigned char type = entry->d_type;
            struct stat status
            {};
            if (type == DT_UNKNOWN) {
                if (::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                    type = DT_REG; // gone, or unreadable: reported when it is read
                else
                    type = S_ISDIR(status.st_mode)   ? DT_DIR
                           : S_ISREG(status.st_mode) ? DT_REG
                           : S_ISLNK(status.st_mode) ? DT_LNK
                                                     : DT_UNKNOWN;
            }
            if (type == DT_DIR) {
                entries.append({name.toByteArray(), true});
                continue;
            }
            if (name.size() < SchemaSuffix.size() ||
                QByteArrayView(name)
                        .last(SchemaSuffix.size())
                        .compare(SchemaSuffix, Qt::CaseInsensitive) != 0)
                continue;
            // A link to a folder is left out; one that leads nowhere, or in
            // a loop, is a file that cannot be read.
            if (type == DT_LNK && ::fstatat(fd, entry->d_name, &status, 0) == 0 &&
                S_ISDIR(status.st_mode))
                continue;
            // A FIFO, device or socket named as a schema file is listed too:
            // reading it reports that it is no regular file, rather than the
            // walk passing over it in silence.
            entries.append({name.toByteArray(), false});
        }
        return true;
    }

    QList<SchemaWalkEntry> &m_found;
};

// The schema files in the folder at path and its subfolders, in no
// particular order, with prefix before each.
QList<SchemaWalkEntry> walkFolder(const QString &path, const QString &prefix)
{
    QList<SchemaWalkEntry> found;
    const int fd = openFolderOfAnyPath(toSystemBytes(path));
    if (fd < 0) {
        found.append({prefix.isEmpty() ? u"./"_s : prefix, qt_error_string(errno)});
        return found;
    }
    const int last = Walk(found).walk(fd, prefix);
    if (last >= 0)
        ::close(last);
    return found;
}

// Paths in the order of QString's operator<, which compares their UTF-16
// code units as numbers: compared here from the first skip characters on,
// which they share, and without a call per pair.
void sortPaths(QList<SchemaWalkEntry> &entries, qsizetype skip)
{
    const auto tail = [skip](const QString &path) {
        const qsizetype from = std::min(skip, path.size());
        return std::u16string_view(QStringView(path).utf16() + from,
                                   std::size_t(path.size() - from));
    };
    std::sort(entries.begin(), entries.end(),
              [&](const SchemaWalkEntry &a, const SchemaWalkEntry &b) {
                  return tail(a.path) < tail(b.path);
              });
}

bool isFolder(const QString &path)
{
    struct stat status
    {};
    const QByteArray bytes = toSystemBytes(path);
    if (::stat(bytes.constData(), &status) == 0)
        return S_ISDIR(status.st_mode);
    if (errno != ENAMETOOLONG)
        return false;
    const int fd = openFolderOfAnyPath(bytes);
    if (fd < 0)
        return errno == EACCES;
    ::close(fd);
    return true;
}

} // namespace

QString fromSystemBytes(QByteArrayView bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), isAscii))
        return QString::fromLatin1(bytes);
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const uchar byte = uchar(bytes[at]);
        if (isAscii(char(byte))) {
            text += QLatin1Char(char(byte));
            ++at;
            continue;
        }
        const qsizetype length = sequenceLength(byte);
        if (length > 0 && at + length <= bytes.size()) {
            const QByteArrayView sequence = bytes.sliced(at, length);
            if (QUtf8StringView(sequence.data(), sequence.size()).isValidUtf8()) {
                text += QString::fromUtf8(sequence);
                at += length;
                continue;
            }
        }
        text += QChar(char16_t(EscapedByteBase + byte));
        ++at;
    }
    return text;
}

QByteArray toSystemBytes(QStringView path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype plain = 0; // where the text not yet converted begins
    const auto flush = [&](qsizetype to) {
        bytes += path.sliced(plain, to - plain).toUtf8();
        plain = to;
    };
    for (qsizetype at = 0; at < path.size(); ++at) {
        const char16_t unit = path[at].unicode();
        const bool escaped = unit >= EscapedByteBase + 0x80 && unit <= EscapedByteBase + 0xFF &&
                             (at == 0 || !path[at - 1].isHighSurrogate());
        if (!escaped)
            continue;
        flush(at);
        bytes += char(unit - EscapedByteBase);
        plain = at + 1;
    }
    flush(path.size());
    return bytes;
}

QString shownPath(QStringView path)
{
    QString shown;
    shown.reserve(path.size());
    for (qsizetype at = 0; at < path.size(); ++at) {
        const QChar c = path[at];
        const char16_t unit = c.unicode();
        if (unit >= EscapedByteBase + 0x80 && unit <= EscapedByteBase + 0xFF &&
            (at == 0 || !path[at - 1].isHighSurrogate())) {
            shown += hexByte(uchar(unit - EscapedByteBase));
        } else if (isControl(unit)) {
            for (char byte : QString(c).toUtf8())
                shown += hexByte(uchar(byte));
        } else {
            shown += c;
        }
    }
    return shown;
}

QList<SchemaWalkEntry> walkSchemaFiles(const QStringList &paths)
{
    return walkSchemaFiles(paths, nullptr);
}

QList<SchemaWalkEntry> walkSchemaFiles(const QStringList &paths, QList<EmptyWalkFolder> *empty)
{
    QList<SchemaWalkEntry> entries;
    QSet<QString> seen;
    // The files of a single folder are each found once.
    const bool single = paths.size() == 1;
    const auto add = [&](SchemaWalkEntry entry, const QString &key) {
        if (single) {
            entries.append(std::move(entry));
        } else if (!seen.contains(key)) {
            seen.insert(key);
            entries.append(std::move(entry));
        }
    };
    for (const QString &path : paths) {
        if (!isFolder(path)) {
            const QString file = QDir::cleanPath(path);
            add({file, std::nullopt}, QDir::cleanPath(QFileInfo(file).absoluteFilePath()));
            continue;
        }
        // The names below a folder are plain, with no "." or "..": joined to
        // a clean folder, they give clean paths.
        const QString folder = QDir::cleanPath(path);
        const QString shownFolder =
            folder == u"."_s ? QString() : (folder.endsWith(u'/') ? folder : folder + u'/');
        QList<SchemaWalkEntry> found = walkFolder(path, shownFolder);
        if (found.isEmpty() && empty)
            empty->append({path, entries.size()});
        sortPaths(found, shownFolder.size());
        if (single) {
            entries = std::move(found);
            continue;
        }
        const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
        const QString absoluteFolder = absolute.endsWith(u'/') ? absolute : absolute + u'/';
        for (SchemaWalkEntry &entry : found) {
            const QString key =
                absoluteFolder + entry.path.sliced(std::min(shownFolder.size(), entry.path.size()));
            add(std::move(entry), key);
        }
    }
    return entries;
}

QStringList schemaFilesOf(const QStringList &paths)
{
    QStringList files;
    for (const SchemaWalkEntry &entry : walkSchemaFiles(paths)) {
        if (!entry.failure)
            files.append(entry.path);
    }
    return files;
}

std::optional<QString> readFileOfAnyPath(QStringView path, qint64 limit, QByteArray *bytes,
                                         const std::function<void(qint64)> &sized, bool *missing)
{
    const QByteArray system = toSystemBytes(path);
    int error = 0;
    int folder = AT_FDCWD;
    QByteArray name = system;
    if (system.size() >= PATH_MAX) {
        const qsizetype slash = system.lastIndexOf('/');
        folder = openFolderOfAnyPath(slash == 0 ? QByteArray("/")
                                                : system.first(std::max<qsizetype>(slash, 0)));
        if (folder < 0)
            return qt_error_string(errno);
        name = system.sliced(slash + 1);
    }
    const auto closeFolder = qScopeGuard([folder] {
        if (folder != AT_FDCWD)
            ::close(folder);
    });
    auto reason = readRegularFileAt(folder, name, limit, bytes, sized, &error);
    if (reason && missing && error == ENOENT) {
        *missing = true;
        return std::nullopt;
    }
    return reason;
}
