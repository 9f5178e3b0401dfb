#pragma once

// Reading an exchange file that a translation tool gives back: XLIFF 1.2,
// XLIFF 2.0 or PO, known by its content. PO is read with gettext's own
// library; XML with Qt's stream reader.

#include "check/SchemaPlaces.h"
#include "exchange/ExchangeUnit.h"

#include <QList>
#include <QString>
#include <optional>

// A run of text, or an inline code as the tool left it.
struct ReadPiece
{
    QString text; // text runs only
    bool code = false;
    QString id; // the code's id; for an XLIFF 2.0 copy, the id it copies
    // What the file holds for the code: the characters inside an XLIFF 1.2
    // <ph>, an XLIFF 2.0 code's original data. Nothing when it holds none.
    std::optional<QString> content;
    // A code of a kind this program never writes (a paired code, say): its
    // element's name.
    QString foreign;
};

enum class UnitState
{
    New,          // not translated yet, or a copy of the source: "new", "initial", none
    Translated,   // "translated", "final", "signed-off", "reviewed"; PO not fuzzy
    NeedsReview,  // "needs-review-*"; PO fuzzy
    Untranslated, // "needs-translation" and the like: never imported
};

struct ReadUnit
{
    QString schemaPath; // as the file names it
    QString field;      // as the file names it: "title", "body" or anything else
    Language language = Language::French;
    QList<ReadPiece> source;
    QList<ReadPiece> target;
    bool hasTarget = false;
    UnitState state = UnitState::New;
    // Where an error about the unit points: its target, or the unit itself.
    FilePosition place;
};

struct ReadExchange
{
    ExchangeFormat format = ExchangeFormat::Xliff12;
    QList<ReadUnit> units;
    // Why the file cannot be read, and where, when it says so.
    std::optional<QString> error;
    std::optional<FilePosition> errorPlace;
};

// Reads the exchange file at path.
ReadExchange readExchangeFile(const QString &path);

// A unit's pieces joined as text, codes as their content.
QString plainText(const QList<ReadPiece> &pieces);
