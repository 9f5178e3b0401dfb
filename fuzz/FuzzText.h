#pragma once

// Text for the fuzz targets from raw bytes: either one character per byte, so
// that byte mutations and dictionary entries land on characters one to one,
// or little-endian UTF-16 code units, lone surrogates included.

#include <QByteArrayView>
#include <QString>

enum class FuzzEncoding
{
    Latin1,
    Utf16
};

inline QString fuzzText(QByteArrayView bytes, FuzzEncoding encoding)
{
    if (encoding == FuzzEncoding::Latin1)
        return QString::fromLatin1(bytes);
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto low = static_cast<unsigned char>(bytes[2 * i]);
        const auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
        text[i] = QChar(char16_t(low | high << 8));
    }
    return text;
}
