#include "schema/RecoveryCopy.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>
#include <QTimeZone>

namespace {

// A copy is: the magic, the format's version, the time it was written in
// milliseconds since the epoch, the folder, name and font, each language's
// title and body, from version 2 on the file the work belongs to (its path,
// size and modification time; from version 3 on in nanoseconds since the
// epoch, followed by its device and inode), then the BLAKE2b-256 digest of
// everything before it. Texts are
// QDataStream strings (a byte count, then UTF-16), so that any character,
// even a lone surrogate, reads back as it was.
constexpr QByteArrayView Magic = "SCRIVANT-RECOVERY";
constexpr quint32 Version = 3;
// Copies of versions 1 and 2 are read as belonging to no file: they did not
// record which file stood at the path.
constexpr quint32 FirstVersion = 1;
constexpr quint32 VersionWithoutIdentity = 2;
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_0;
// Little-endian, the order of the machines the program runs on: the texts
// are then copied without swapping their bytes.
constexpr QDataStream::ByteOrder StreamOrder = QDataStream::LittleEndian;
constexpr QCryptographicHash::Algorithm Digest = QCryptographicHash::Blake2b_256;

void prepare(QDataStream &stream)
{
    stream.setVersion(StreamVersion);
    stream.setByteOrder(StreamOrder);
}

qsizetype textBytes(const QString &text)
{
    return qsizetype(sizeof(quint32)) + text.size() * qsizetype(sizeof(QChar));
}

} // namespace

QByteArray encodeRecoveryCopy(const RecoveryCopy &copy)
{
    const SchemaDocument &document = copy.document;
    qsizetype size = Magic.size() + qsizetype(sizeof(Version) + sizeof(qint64)) +
                     textBytes(document.folder) + textBytes(document.schemaName) +
                     textBytes(document.fontName) + textBytes(copy.file.path) +
                     qsizetype(4 * sizeof(qint64)) + QCryptographicHash::hashLength(Digest);
    for (const LanguageEntry &entry : document.entries)
        size += textBytes(entry.title) + textBytes(entry.body);

    QByteArray bytes;
    bytes.reserve(size);
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        prepare(stream);
        stream.writeRawData(Magic.data(), int(Magic.size()));
        stream << Version << qint64(copy.writtenAt.toMSecsSinceEpoch());
        stream << document.folder << document.schemaName << document.fontName;
        for (const LanguageEntry &entry : document.entries)
            stream << entry.title << entry.body;
        stream << copy.file.path << copy.file.size << copy.file.modifiedAt << copy.file.device
               << copy.file.inode;
    }
    bytes.append(QCryptographicHash::hash(bytes, Digest));
    return bytes;
}

std::optional<RecoveryCopy> decodeRecoveryCopy(QByteArrayView bytes)
{
    const qsizetype digestSize = QCryptographicHash::hashLength(Digest);
    if (bytes.size() < Magic.size() + digestSize || !bytes.startsWith(Magic))
        return std::nullopt;
    const QByteArrayView content = bytes.first(bytes.size() - digestSize);
    if (QByteArrayView(QCryptographicHash::hash(content, Digest)) != bytes.last(digestSize))
        return std::nullopt;

    const QByteArray data = QByteArray::fromRawData(content.data(), content.size());
    QDataStream stream(data);
    prepare(stream);
    stream.skipRawData(int(Magic.size()));
    quint32 version = 0;
    stream >> version;
    if (stream.status() != QDataStream::Ok ||
        (version != Version && version != VersionWithoutIdentity && version != FirstVersion))
        return std::nullopt;

    RecoveryCopy copy;
    qint64 writtenAt = 0;
    SchemaDocument &document = copy.document;
    stream >> writtenAt >> document.folder >> document.schemaName >> document.fontName;
    for (LanguageEntry &entry : document.entries)
        stream >> entry.title >> entry.body;
    if (version == Version) {
        stream >> copy.file.path >> copy.file.size >> copy.file.modifiedAt >> copy.file.device >>
            copy.file.inode;
    } else if (version == VersionWithoutIdentity) {
        StoredFile unknown;
        stream >> unknown.path >> unknown.size >> unknown.modifiedAt;
    }
    if (stream.status() != QDataStream::Ok || !stream.atEnd())
        return std::nullopt;
    copy.writtenAt = QDateTime::fromMSecsSinceEpoch(writtenAt, QTimeZone::utc());
    return copy;
}
