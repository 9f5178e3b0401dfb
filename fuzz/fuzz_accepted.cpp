// The accepted-findings parser on arbitrary text. Each line that is neither
// blank nor a comment either accepts one finding or is one fault, at its own
// line, with a message that quotes no more than a cut of it; what it accepts
// is accepted.

#include "FuzzCheck.h"
#include "check/AcceptedFindings.h"
#include "check/CheckNames.h"

#include <cstdint>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const AcceptedFindings findings = parseAcceptedFindings(text);

    const QList<QStringView> lines = QStringView(text).split(u'\n');
    qsizetype meant = 0; // lines that are neither blank nor comments
    for (QStringView line : lines) {
        line = line.trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            ++meant;
    }
    FUZZ_CHECK(findings.accepted.size() + findings.faults.size() == meant);

    // The longest message quotes one cut line with its fixed words.
    constexpr qsizetype LongestFixedText = 80;
    qsizetype lastLine = 0;
    for (const AcceptedLineFault &fault : findings.faults) {
        FUZZ_CHECK(fault.line > lastLine && fault.line <= lines.size());
        lastLine = fault.line;
        FUZZ_CHECK(!fault.message.isEmpty());
        FUZZ_CHECK(fault.message.size() <= AcceptedQuoteLimit + 1 + LongestFixedText);
    }
    for (const AcceptedFinding &entry : findings.accepted) {
        const CheckInfo *check = findCheck(entry.check);
        FUZZ_CHECK(check && check->acceptable);
        FUZZ_CHECK(!entry.file.isEmpty() && !entry.file.contains(u'/'));
        const std::optional<Language> language =
            entry.language ? entry.language : std::optional<Language>(Language::French);
        FUZZ_CHECK(findings.accepts(entry.file == u"*"_s ? u"any.sch"_s : entry.file, entry.check,
                                    language));
        // A finding of another check is not accepted by it.
        FUZZ_CHECK(!findings.accepts(entry.file, u"no-such-check"_s, language));
    }
    return 0;
}
