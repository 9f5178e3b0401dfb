#pragma once

// The console report of Google Benchmark that also keeps the median of every
// benchmark, for the one line that a benchmark program ends with.

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

class MedianReporter : public benchmark::ConsoleReporter
{
public:
    // Plain text: the summary line is read by scripts and people alike.
    MedianReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        // A benchmark run only once has no aggregates: its one run is its median.
        for (const Run &run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median"
                                                                  : run.repetitions <= 1;
            if (median)
                m_medians[run.run_name.function_name + "/" + run.run_name.args] =
                    run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // In the benchmark's unit; name is the function and its arguments, as
    // "BM_Refresh/32767".
    std::optional<double> median(const std::string &name) const
    {
        const auto found = m_medians.find(name);
        if (found == m_medians.end())
            return std::nullopt;
        return found->second;
    }

private:
    std::map<std::string, double> m_medians;
};

// A figure for the summary line, or "n/a" when it was not measured.
inline std::string shown(std::optional<double> value, const char *format)
{
    if (!value)
        return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, format, *value);
    return text;
}

inline std::optional<double> quotient(std::optional<double> a, std::optional<double> b)
{
    if (!a || !b || *b <= 0)
        return std::nullopt;
    return *a / *b;
}
