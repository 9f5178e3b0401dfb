// Arbitrary bytes as a recovery copy. The checksum at the end of a copy would
// stop the fuzzer at the first byte it changes, so the target appends a valid
// one: whatever then decodes encodes back to exactly the same bytes, and the
// same bytes with any other checksum, cut short or followed by more, never
// decode.
//
// Input: one flag byte, then the bytes. Flag bit 0 clear: the bytes are a
// copy without its checksum. Set: the bytes give a document (split into its
// eleven texts at each 0x00 byte, as UTF-16 when flag bit 1 is set), which is
// encoded, has one byte changed where the next two bytes say, and gets its
// checksum again.

#include "FuzzCheck.h"
#include "FuzzText.h"
#include "schema/RecoveryCopy.h"

#include <QCryptographicHash>
#include <QTimeZone>
#include <cstdint>

namespace {

// The checksum that the copy's format ends in.
constexpr QCryptographicHash::Algorithm Digest = QCryptographicHash::Blake2b_256;

QByteArray withDigest(QByteArrayView content)
{
    return content.toByteArray() + QCryptographicHash::hash(content, Digest);
}

void checkCopy(QByteArrayView content, std::uint8_t corruption)
{
    const QByteArray whole = withDigest(content);
    const std::optional<RecoveryCopy> copy = decodeRecoveryCopy(whole);
    if (copy) {
        // A copy of an earlier version is written back in the current one,
        // which reads back as the same copy and is then written unchanged.
        const QByteArray again = encodeRecoveryCopy(*copy);
        const std::optional<RecoveryCopy> reread = decodeRecoveryCopy(again);
        FUZZ_CHECK(reread && *reread == *copy && encodeRecoveryCopy(*reread) == again);
        FUZZ_CHECK(copy->file.isNone() || again == whole);
    }

    QByteArray altered = whole;
    const qsizetype digestSize = QCryptographicHash::hashLength(Digest);
    altered[altered.size() - 1 - corruption % digestSize] ^= char(1 + corruption / digestSize);
    FUZZ_CHECK(!decodeRecoveryCopy(altered));
    FUZZ_CHECK(!decodeRecoveryCopy(whole.chopped(1)));
    FUZZ_CHECK(!decodeRecoveryCopy(whole + '\0'));
    FUZZ_CHECK(!decodeRecoveryCopy(content));
}

SchemaDocument documentOf(QByteArrayView bytes, FuzzEncoding encoding)
{
    QList<QString> texts;
    qsizetype start = 0;
    while (texts.size() < 11) {
        const qsizetype end = bytes.indexOf('\0', start);
        if (end < 0) {
            texts.append(fuzzText(bytes.sliced(start), encoding));
            break;
        }
        texts.append(fuzzText(bytes.sliced(start, end - start), encoding));
        start = end + 1;
    }
    texts.resize(11);
    SchemaDocument document;
    document.folder = texts[0];
    document.schemaName = texts[1];
    document.fontName = texts[2];
    for (std::size_t i = 0; i < LanguageCount; ++i)
        document.entries[i] = {texts[qsizetype(3 + 2 * i)], texts[qsizetype(4 + 2 * i)]};
    return document;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::uint8_t flags = data[0];
    const std::uint8_t corruption = data[1];
    const QByteArrayView bytes(data + 2, qsizetype(size - 2));
    if (!(flags & 1)) {
        checkCopy(bytes, corruption);
        return 0;
    }

    const FuzzEncoding encoding = (flags & 2) ? FuzzEncoding::Utf16 : FuzzEncoding::Latin1;
    const SchemaDocument document = documentOf(bytes.sliced(1), encoding);
    // The file the work belonged to travels with it, when it belonged to one.
    StoredFile file;
    if (flags & 4)
        file = {document.folder + document.schemaName, qint64(corruption) * 7919,
                qint64(corruption) * 86400000};
    RecoveryCopy copy{
        document, QDateTime::fromMSecsSinceEpoch(qint64(corruption) * 86400000, QTimeZone::utc()),
        file};
    const QByteArray encoded = encodeRecoveryCopy(copy);
    const std::optional<RecoveryCopy> decoded = decodeRecoveryCopy(encoded);
    FUZZ_CHECK(decoded && decoded->document == copy.document &&
               decoded->writtenAt == copy.writtenAt && decoded->file == copy.file);

    // One byte of the content changed, the checksum made to fit again.
    QByteArray content = encoded.chopped(QCryptographicHash::hashLength(Digest));
    const qsizetype at =
        (qsizetype(static_cast<unsigned char>(bytes[0])) * 257 + corruption) % content.size();
    content[at] = char(content[at] ^ char(flags | 1));
    checkCopy(content, corruption);
    return 0;
}
