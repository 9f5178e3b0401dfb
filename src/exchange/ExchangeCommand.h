#pragma once

// The scrivant-exchange command: exporting schemas into one exchange file for
// translation tools, and importing what they give back into the schemas.

#include "exchange/ExchangeUnit.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// The exit statuses.
namespace ExchangeExit {
inline constexpr int Done = 0;    // every unit exported, or imported or skipped
inline constexpr int Refused = 1; // a unit was not exported, or refused on import
// An exchange file or a schema could not be read, or the command line cannot
// be used.
inline constexpr int Failed = 2;
} // namespace ExchangeExit

// The short names of the refusals, as they stand at the end of a message.
namespace ExchangeChecks {
inline constexpr QStringView MarkerSequence = u"marker-sequence";
inline constexpr QStringView InlineCodes = u"inline-codes";
inline constexpr QStringView Unstorable = u"unstorable";
inline constexpr QStringView SourceChanged = u"source-changed";
inline constexpr QStringView UnknownUnit = u"unknown-unit";
inline constexpr QStringView Unexportable = u"unexportable";
inline constexpr QStringView LoadError = u"load-error";
} // namespace ExchangeChecks

inline constexpr QStringView SourceChangedMessage =
    u"English changed since the export: translate it again";

struct ExportOptions
{
    Language language = Language::French;
    ExchangeFormat format = ExchangeFormat::Xliff12;
    QString root = QStringLiteral(".");
    QString output; // standard output when empty
    QStringList paths;
};

struct ExportResult
{
    QByteArray bytes;     // the exchange file
    QStringList messages; // one line each, for the error stream
    int status = ExchangeExit::Done;
};

// The exchange file of every schema that paths name (files, or folders
// searched with their subfolders), without writing it anywhere.
ExportResult exportSchemas(const ExportOptions &options);
// The same, handing the exchange file to out piece by piece, in order, while
// it is made; the result holds no bytes.
ExportResult exportSchemas(const ExportOptions &options,
                           const std::function<void(QByteArrayView)> &out);

struct ImportOptions
{
    bool dryRun = false;
    bool includeFuzzy = false;
    QString root = QStringLiteral(".");
    QStringList files;
};

struct ImportSummary
{
    qsizetype filesChanged = 0;
    qsizetype imported = 0;
    qsizetype refused = 0;
    qsizetype skipped = 0;
};

// Imports every exchange file into the schemas under the root, each changed
// section stamped with moment. out receives what --dry-run would change,
// messages the refusals and the files that cannot be read, one line each.
// Returns the exit status.
int importExchange(const ImportOptions &options, const QDateTime &moment,
                   const std::function<void(const QString &)> &out,
                   const std::function<void(const QString &)> &messages,
                   ImportSummary *summary = nullptr);

// The summary line of an import.
QString importSummaryText(const ImportSummary &summary, bool dryRun);

// The whole command: its arguments (the program's name first), what it
// writes to standard output and to the error stream. Returns the exit
// status.
int runExchangeCommand(const QStringList &arguments, const std::function<void(QByteArrayView)> &out,
                       const std::function<void(const QString &)> &errors);
