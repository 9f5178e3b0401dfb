#pragma once

// The contents of a recovery copy: the whole state of a window that held
// unsaved work (folder, name, font, titles and bodies) and when it was taken.
// Unlike the 8-bit schema file, the copy keeps every character exactly.

#include "schema/SchemaDocument.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <optional>

struct RecoveryCopy
{
    SchemaDocument document;
    QDateTime writtenAt;

    friend bool operator==(const RecoveryCopy &, const RecoveryCopy &) = default;
};

QByteArray encodeRecoveryCopy(const RecoveryCopy &copy);

// Nothing for bytes that are not one whole copy of this format's version:
// cut short, altered, followed by more, or no copy at all.
std::optional<RecoveryCopy> decodeRecoveryCopy(QByteArrayView bytes);
