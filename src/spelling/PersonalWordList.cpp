/*
 * Reads a personal word list from its bytes and adds words to it without disturbing what else the
 * file holds. Both ways go through readListBytes, which turns a missing file into no bytes;
 * reading then splits them at LF, sets aside the lines that isUtf8 refuses and keeps the first of
 * equal words. Adding runs under a lock file from the reading to the write: it looks for the word
 * in the bytes, and appends it and replaces the file when the word is not there. Failures come
 * back as text.
 */
#include "spelling/PersonalWordList.h"

#include "schema/AtomicWrite.h"
#include "schema/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSet>
#include <cerrno>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView ByteOrderMark = "\xEF\xBB\xBF";

// The word that a UTF-8 line holds: the line without the white space and the
// byte-order marks around it (the decoder drops one only at the start).
QString wordOfLine(QByteArrayView line)
{
    const QString text = QString::fromUtf8(line);
    const auto isPadding = [](QChar c) { return c.isSpace() || c == u'\uFEFF'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isPadding(text[start]))
        ++start;
    // Stops at start, so that a line of padding alone gives an empty text.
    while (end > start && isPadding(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

QString noMissingFile(const QString &path, const QString &reason)
{
    return u"Your word list %1 was not read: %2."_s.arg(QDir::toNativeSeparators(path), reason);
}

// How long an add waits for another window's add to finish.
constexpr std::chrono::milliseconds LockWait{10000};

} // namespace

// Goes from lead byte to lead byte: the lead fixes the length of the sequence and the least code
// point that needs that length, and the bytes after it add six bits each. Empty input is
// well-formed.
bool isUtf8(QByteArrayView bytes)
{
    const auto *at = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = at + bytes.size();
    while (at < end) {
        const unsigned char lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        qsizetype length = 0;
        char32_t value = 0;
        char32_t least = 0;
        // C0 and C1 fall through to the refusal, as they could only begin overlong forms; so do
        // continuation bytes in the place of a lead, and F5 and above, which would pass U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1Fu;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0Fu;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07u;
            least = 0x10000;
        } else {
            return false;
        }
        // Checked before the loop below, which would otherwise read past the end of a sequence cut
        // short.
        if (end - at < length)
            return false;
        for (qsizetype i = 1; i < length; ++i) {
            if ((at[i] & 0xC0u) != 0x80u)
                return false;
            value = (value << 6) | (at[i] & 0x3Fu);
        }
        // E0 80 AF has the right shape but gives 0x2F, below the 0x800 that three bytes start
        // from; ED A0 80 gives 0xD800, a surrogate.
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        at += length;
    }
    return true;
}

PersonalWordList parsePersonalWordList(QByteArrayView bytes)
{
    PersonalWordList list;
    if (bytes.startsWith(ByteOrderMark))
        bytes = bytes.sliced(ByteOrderMark.size());
    // One look-up and one insertion a line, the table never grown.
    const qsizetype lines = bytes.count('\n') + 1;
    QSet<QString> seen;
    seen.reserve(lines);
    list.words.reserve(lines);
    qsizetype lineNumber = 0;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        // Counted before anything is skipped, so that the number is that of the line in the file,
        // blank lines and comments included.
        ++lineNumber;
        const QByteArrayView line = bytes.sliced(start, end - start);
        // Moved on before the checks, whose continue would otherwise meet the same line for ever.
        start = end + 1;
        if (!isUtf8(line)) {
            if (list.notUtf8Lines++ == 0)
                list.firstNotUtf8Line = lineNumber;
            continue;
        }
        QString text = wordOfLine(line);
        if (text.isEmpty() || text.front() == u'#')
            continue;
        if (!seen.contains(text)) {
            seen.insert(text);
            list.words.append(std::move(text));
        }
    }
    return list;
}

QByteArray appendPersonalWord(QByteArrayView bytes, QStringView word)
{
    const QByteArray utf8 = word.toUtf8();
    QByteArray result;
    result.reserve(bytes.size() + utf8.size() + 2);
    result.append(bytes);
    // Without this, adding "beta" to a file ending in "alpha" would make the one word "alphabeta".
    if (!result.isEmpty() && !result.endsWith('\n'))
        result.append('\n');
    result.append(utf8);
    result.append('\n');
    return result;
}

namespace {

// The bytes of the list, or why they could not be read; a missing file holds
// no bytes.
std::optional<QString> readListBytes(const QString &path, QByteArray *bytes)
{
    const std::optional<QString> reason = readRegularFile(path, PersonalWordListSizeLimit, bytes);
    // exists() follows links, so a link whose target is gone also looks missing; it keeps its
    // reason instead of passing for an empty list.
    if (reason && !QFileInfo(path).isSymLink() && !QFileInfo::exists(path)) {
        bytes->clear();
        return std::nullopt;
    }
    return reason;
}

} // namespace

PersonalWordListRead readPersonalWordList(const QString &path)
{
    PersonalWordListRead read;
    QByteArray bytes;
    if (const std::optional<QString> reason = readListBytes(path, &bytes)) {
        read.note = noMissingFile(path, *reason);
        return read;
    }
    read.list = parsePersonalWordList(bytes);
    const PersonalWordList &list = read.list;
    const QString file = QDir::toNativeSeparators(path);
    if (list.notUtf8Lines == 1)
        read.note = u"Line %1 of your word list %2 is not UTF-8 and is ignored."_s.arg(
            QString::number(list.firstNotUtf8Line), file);
    else if (list.notUtf8Lines > 1)
        read.note =
            u"%1 lines of your word list %2, the first line %3, are not UTF-8 and are ignored."_s
                .arg(QString::number(list.notUtf8Lines), file,
                     QString::number(list.firstNotUtf8Line));
    return read;
}

bool holdsPersonalWord(QByteArrayView bytes, QStringView word)
{
    const QByteArray utf8 = word.toUtf8();
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArrayView line = bytes.sliced(start, end - start);
        if (start == 0 && line.startsWith(ByteOrderMark))
            line = line.sliced(ByteOrderMark.size());
        start = end + 1;
        // Only a line at least as long as the word is decoded.
        if (line.size() >= utf8.size() && line.contains(QByteArrayView(utf8)) && isUtf8(line) &&
            wordOfLine(line) == word)
            return true;
    }
    return false;
}

std::optional<QString> addToPersonalWordList(const QString &path, QStringView word)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return u"Cannot create the folder %1"_s.arg(QDir::toNativeSeparators(folder));

    // Taken after the folder is made, since the lock file lies in it, and held until the function
    // returns: reading before the lock could lose a word that another window writes in between.
    QLockFile lock(path + u".lock"_s);
    if (!lock.tryLock(int(LockWait.count()))) {
        if (lock.error() == QLockFile::LockFailedError)
            return u"Another window keeps %1 locked"_s.arg(QDir::toNativeSeparators(path));
        return u"Cannot lock %1: %2"_s.arg(QDir::toNativeSeparators(path),
                                           reasonForNoNewFile(folder));
    }

    // The file as it stands now, with what other windows added.
    QByteArray bytes;
    if (const std::optional<QString> reason = readListBytes(path, &bytes))
        return u"Cannot read %1: %2"_s.arg(QDir::toNativeSeparators(path), *reason);
    if (holdsPersonalWord(bytes, word))
        return std::nullopt;
    QSaveFile file(path);
    if (const std::optional<QString> reason =
            writeAtomically(file, appendPersonalWord(bytes, word)))
        return u"Cannot write %1: %2"_s.arg(QDir::toNativeSeparators(path), *reason);
    return std::nullopt;
}
