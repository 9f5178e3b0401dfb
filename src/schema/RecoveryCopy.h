#pragma once

// The contents of a recovery copy: the whole state of a window that held
// unsaved work (folder, name, font, titles and bodies), the schema file that
// work belongs to, and when it was taken.
// Unlike the 8-bit schema file, the copy keeps every character exactly.

#include "schema/SchemaDocument.h"
#include "schema/SchemaLoader.h"
#include "schema/StoredFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <optional>

struct RecoveryCopy
{
    SchemaDocument document;
    QDateTime writtenAt;
    // No file for a copy of work that belonged to none, and for every copy
    // of the first two versions, which did not record which file it was.
    StoredFile file;

    friend bool operator==(const RecoveryCopy &, const RecoveryCopy &) = default;
};

// The largest copy that is read back. A copy keeps each character in two
// bytes, so the texts of the largest schema the window loads take twice its
// size; the folder and name boxes and the copy's own fields add far less
// than the megabyte to spare.
inline constexpr qint64 RecoveryCopySizeLimit = 2 * SchemaFileSizeLimit + qint64(1024) * 1024;

QByteArray encodeRecoveryCopy(const RecoveryCopy &copy);

// Nothing for bytes that are not one whole copy of a version of this format:
// cut short, altered, followed by more, or no copy at all.
std::optional<RecoveryCopy> decodeRecoveryCopy(QByteArrayView bytes);
