#pragma once

// The 8-bit code page of schema files: Windows-1252, with its five undefined
// bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) mapped to the control characters of
// the same number, as Windows maps them. The table is ours so that files read
// and write the same whatever converters the Qt build carries.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace Windows1252 {

// The character that a byte stands for.
char16_t toUnicode(unsigned char byte);

// The byte for a character, or nothing when the code page lacks it.
std::optional<unsigned char> fromUnicode(char16_t character);

QString decode(QByteArrayView bytes);

// Every character must be encodable (see firstUnencodable).
QByteArray encode(QStringView text);

// The 0-based offset of the first character that the code page lacks.
std::optional<qsizetype> firstUnencodable(QStringView text);

} // namespace Windows1252
