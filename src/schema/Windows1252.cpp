#include "schema/Windows1252.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace Windows1252 {
namespace {

// The bytes 0x80 to 0x9F. The five bytes the code page leaves undefined stand
// for the control character of the same number, as Windows reads them.
constexpr std::array<char16_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

// Every byte's character, so that decoding is one look-up a byte.
constexpr std::array<char16_t, 256> DecodeTable = [] {
    std::array<char16_t, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte)
        table[byte] = byte >= 0x80 && byte <= 0x9F ? HighControlRange[byte - 0x80] : char16_t(byte);
    return table;
}();

// The characters of 0x80 to 0x9F in the order of their code, with their
// bytes, for a binary search.
using CharacterByte = std::pair<char16_t, unsigned char>;
constexpr std::array<CharacterByte, 32> EncodeTable = [] {
    std::array<CharacterByte, 32> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = {HighControlRange[i], static_cast<unsigned char>(0x80 + i)};
    std::sort(table.begin(), table.end());
    return table;
}();

// The characters that stand for themselves: ASCII and Latin-1 above 0x9F.
constexpr bool isDirect(char16_t character)
{
    return character < 0x80 || (character >= 0xA0 && character <= 0xFF);
}

} // namespace

char16_t toUnicode(unsigned char byte)
{
    return DecodeTable[byte];
}

std::optional<unsigned char> fromUnicode(char16_t character)
{
    if (isDirect(character))
        return static_cast<unsigned char>(character);
    const auto found =
        std::lower_bound(EncodeTable.begin(), EncodeTable.end(), character,
                         [](const CharacterByte &entry, char16_t c) { return entry.first < c; });
    if (found != EncodeTable.end() && found->first == character)
        return found->second;
    return std::nullopt;
}

QString decode(QByteArrayView bytes)
{
    // Every byte but 0x80 to 0x9F stands for the Latin-1 character of its
    // number: Qt widens those in bulk, and only the runs of eight bytes that
    // hold a byte above 0x7F are looked up again.
    constexpr qsizetype Run = 8;
    constexpr quint64 HighBits = 0x8080808080808080;
    QString text = QString::fromLatin1(bytes);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    for (; i + Run <= size; i += Run) {
        quint64 run = 0;
        std::memcpy(&run, in + i, Run);
        if ((run & HighBits) == 0)
            continue;
        for (qsizetype k = i; k < i + Run; ++k)
            out[k] = DecodeTable[in[k]];
    }
    for (; i < size; ++i)
        out[i] = DecodeTable[in[i]];
    return text;
}

QByteArray encode(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    const char16_t *in = text.utf16();
    for (qsizetype i = 0, size = text.size(); i < size; ++i) {
        const char16_t c = in[i];
        out[i] =
            isDirect(c) ? static_cast<char>(c) : static_cast<char>(fromUnicode(c).value_or('?'));
    }
    return bytes;
}

std::optional<qsizetype> firstUnencodable(QStringView text)
{
    const char16_t *in = text.utf16();
    for (qsizetype i = 0, size = text.size(); i < size; ++i) {
        if (!isDirect(in[i]) && !fromUnicode(in[i]))
            return i;
    }
    return std::nullopt;
}

} // namespace Windows1252
