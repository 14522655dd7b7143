#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

/// The one table the benchmark run ends with: every figure beside its baseline from the same
/// run, their ratio, the target and whether it is met.
///
/// Timed figures come from benchmarks registered by name; the table collects their medians as
/// a Google Benchmark reporter. Other figures (memory) are added with their values.
class FigureTable : public benchmark::BenchmarkReporter {
public:
    /// A figure timed by benchmark `measured` against benchmark `baseline`; `maxRatio` is the
    /// target, none for a figure that is only reported.
    void addTimeRatio(std::string label, std::string measured, std::string baseline,
                      std::optional<double> maxRatio);
    /// A memory figure in KiB against its baseline; the target is the most it may exceed it,
    /// none for a figure that is only reported.
    void addMemory(std::string label, std::optional<long> measuredKiB,
                   std::optional<long> baselineKiB, std::optional<long> maxExtraKiB);

    /// A memory figure in KiB beside its baseline, whose target is a bound on the figure itself
    /// rather than on what it adds to the baseline.
    void addMemoryBound(std::string label, std::optional<long> measuredKiB,
                        std::optional<long> baselineKiB, long maxKiB);

    /// A figure sized in bytes (recorded with recordBytes) against its baseline; `maxRatio` is
    /// the target.
    void addSizeRatio(std::string label, std::string measured, std::string baseline,
                      double maxRatio);
    /// The size in bytes a benchmark `name` produced (a file, say), for addSizeRatio.
    void recordBytes(const std::string& name, long long bytes) { bytes_[name] = bytes; }

    /// A count (frames shown, say) against the least it must reach; none where it could not be
    /// measured.
    void addCount(std::string label, std::optional<long> measured, long atLeast);

    /// A time measured outside Google Benchmark (a start-up, say), for addTimeRatio by `name`.
    void recordSeconds(const std::string& name, double seconds) { seconds_[name] = seconds; }

    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;

    /// Prints the table; false when a figure misses its target or could not be measured.
    bool print(std::ostream& out) const;

private:
    struct Row {
        std::string label;
        std::string measured;
        std::string baseline;
        std::optional<double> maxRatio;
        bool isMemory = false;
        bool isSize = false;
        bool isCount = false;
        std::optional<long> measuredKiB;
        std::optional<long> baselineKiB;
        std::optional<long> maxExtraKiB;
        std::optional<long> maxKiB;
    };

    std::vector<Row> rows_;
    /// Seconds per iteration: the median over repetitions, or the only run.
    std::map<std::string, double> seconds_;
    std::map<std::string, long long> bytes_;
};
