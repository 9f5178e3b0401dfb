#pragma once

// Every check that scrivant-check runs, by its short name, with what it
// finds: the faults of a single body that the marker scanner reports, the
// checks of each translation against English, spelling, and the ways a file can fail
// before any check runs.

#include "markup/MarkerScanner.h"

#include <QStringView>
#include <optional>
#include <span>

namespace CrossChecks {
inline constexpr QStringView MarkerSequence = u"marker-sequence";
inline constexpr QStringView EmptyTranslation = u"empty-translation";
inline constexpr QStringView Untranslated = u"untranslated";
inline constexpr QStringView EdgeBlanks = u"edge-blanks";
inline constexpr QStringView DoubledBlanks = u"doubled-blanks";
inline constexpr QStringView EmptyTitle = u"empty-title";
inline constexpr QStringView Numbers = u"numbers";
inline constexpr QStringView EndPunctuation = u"end-punctuation";
inline constexpr QStringView Term = u"term";
} // namespace CrossChecks

// The checks of each text on its own, and of the entry as a whole.
namespace EntryChecks {
inline constexpr QStringView RepeatedWord = u"repeated-word";
inline constexpr QStringView FontUnlisted = u"font-unlisted";
// Across entries: the same English translated differently.
inline constexpr QStringView InconsistentTranslation = u"inconsistent-translation";
} // namespace EntryChecks

namespace SpellingChecks {
inline constexpr QStringView Spelling = u"spelling";
} // namespace SpellingChecks

namespace FileChecks {
inline constexpr QStringView ReadError = u"read-error";
inline constexpr QStringView LoadError = u"load-error";
inline constexpr QStringView AcceptedFile = u"accepted-file";
inline constexpr QStringView LineEnds = u"line-ends";
inline constexpr QStringView Utf8Text = u"utf8-text";
inline constexpr QStringView ProjectFile = u"project-file";
} // namespace FileChecks

// What a whole run of scrivant-check finds.
namespace RunChecks {
inline constexpr QStringView NoFiles = u"no-files";
inline constexpr QStringView StaleAccepted = u"stale-accepted";
} // namespace RunChecks

struct CheckInfo
{
    QStringView name;
    // The severity of every finding of the check; nothing when each finding
    // has its own, as the marker scanner's faults do (the summary says when).
    std::optional<FaultSeverity> severity;
    QStringView summary; // for --help
    // Whether --ignore and the accepted-findings file may silence it: a file
    // that cannot be read or loaded cannot be checked, and always counts.
    bool acceptable = true;
};

// In the order --help lists them.
std::span<const CheckInfo> allChecks();

// The check of that name, or nothing.
const CheckInfo *findCheck(QStringView name);

// The severity of a check that has one for all its findings.
FaultSeverity severityOf(QStringView check);
