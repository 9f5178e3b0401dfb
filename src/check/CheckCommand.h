#pragma once

// The scrivant-check command for build pipelines: its command line, the
// schema files that its paths name, what it prints and its exit status.

#include "check/CheckWalk.h"
#include "check/FolderSettings.h"
#include "markup/MarkerScanner.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>

class LoadedBytesLimit;

struct CheckOptions
{
    bool json = false;
    bool spelling = true; // --no-spelling turns it off
    // How many files are checked at once; 0 for one per core. Whatever the
    // number, the output and the exit status are those of checking the files
    // one after the other.
    int jobs = 0;
    QStringList ignored; // check names
    QStringList paths;   // files, or folders searched for *.sch
    // The least severity of the findings that make the exit status
    // CheckExit::Found: with Error, warnings alone leave it Clean.
    FaultSeverity failOn = FaultSeverity::Warning;
    // What each folder's files are checked with besides these options (their
    // project); none when empty.
    FolderSettingsOf settingsOf;
};

// What a run reported, for the summary at its end.
struct CheckSummary
{
    qsizetype files = 0; // schema files checked, those that did not load included
    qsizetype errors = 0;
    qsizetype warnings = 0;
    qsizetype accepted = 0; // findings that accepted-findings files accept
};

// "12 files checked: 1 error, 3 warnings, 2 accepted."
QString summaryText(const CheckSummary &summary);

struct CheckCommandLine
{
    enum class Action
    {
        Run,
        ShowHelp,    // print text and end with CheckExit::Clean
        ShowVersion, // print text and end with CheckExit::Clean
        Fail         // print text on the error stream, end with CheckExit::Failed
    };
    Action action = Action::Run;
    CheckOptions options;
    QString text;
};

// Reads the command's arguments, the program's own name first.
CheckCommandLine parseCheckCommandLine(const QStringList &arguments);

// The exit statuses.
namespace CheckExit {
inline constexpr int Clean = 0; // nothing was found
// An error was reported, or a warning, unless only errors fail the run.
inline constexpr int Found = 1;
// A file or folder could not be read or loaded, an accepted-findings file
// has a line that accepts nothing, the command line cannot be used, or the
// report could not be written.
inline constexpr int Failed = 2;
} // namespace CheckExit

// Checks every file and writes one line, in UTF-8 and ended by a line feed,
// for each problem that is neither ignored nor accepted by its folder's
// accepted-findings file: files in the order of schemaFilesOf, each file's
// problems together, handed to write a file's lines at a time. note, when
// given, receives the notes that change nothing of the result (a language's
// dictionary is missing, so its spelling is not checked), each once, after
// every file is checked. Returns the exit status.
// write gives false when the lines could not be written: then nothing more
// is written and the status is CheckExit::Failed. The bytes of the files
// loaded at once stay under limit, when given, or else under
// loadedBytesLimit().
// The checks across entries take the files in that order too; what they keep
// of each file is a few fingerprints, so that the files are still checked
// and reported one after the other. After the last file come the lines of
// the accepted-findings files that accepted nothing (stale-accepted), each
// folder's in order. A folder of paths without schema files is reported
// (no-files) in the place of its files. summary, when given, receives the
// counts of what was reported.
int runChecks(const CheckOptions &options, const std::function<bool(QByteArrayView)> &write,
              const std::function<void(const QString &)> &note = {},
              LoadedBytesLimit *limit = nullptr, CheckSummary *summary = nullptr);

// An accepted-findings file larger than this is not read.
inline constexpr qint64 AcceptedFileSizeLimit = qint64(16) * 1024 * 1024;

// The bytes of the files that are loaded at once, whatever the number of
// jobs: as much as the largest file that is read, so that files of many
// megabytes are checked one after the other, and small ones side by side.
inline constexpr qint64 DefaultLoadedBytesLimit = qint64(64) * 1024 * 1024;

// DefaultLoadedBytesLimit, or a lower limit for tests, in bytes, from the
// environment variable SCRIVANT_CHECK_LOADED_BYTES.
qint64 loadedBytesLimit();
