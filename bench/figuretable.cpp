/*
 * Turns a benchmark run into a table with a verdict, keeping what is compared apart from what was
 * measured. Time and size rows hold only names, so they can be added before a benchmark has run;
 * print() looks the names up in seconds_ and bytes_, which ReportRuns() and the record functions
 * fill. Memory and count rows carry their values from the start. A name without a value comes to
 * light only in print(), as a figure not measured.
 */
#include "figuretable.h"

#include <algorithm>
#include <cstdio>

namespace {

// The unit is picked before rounding: 0.0025 gives "2.5 ms", and 0.99996 gives "1000.0 ms" rather
// than "1.00 s".
std::string formatTime(double seconds) {
    char text[32];
    if (seconds >= 1.0) {
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    } else if (seconds >= 1e-3) {
        std::snprintf(text, sizeof text, "%.1f ms", seconds * 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.1f µs", seconds * 1e6);
    }
    return text;
}

std::string formatMiB(long kib) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", kib / 1024.0);
    return text;
}

// Characters as shown: a UTF-8 sequence counts as one.
std::size_t shownLength(const std::string& text) {
    std::size_t shown = 0;
    for (const char c : text) {
        shown += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    return shown;
}

// Widths count shown characters because "µ" and "≤" take more than one byte, and a byte count
// would pad them too short. Text wider than `width` is returned whole.
std::string pad(const std::string& text, std::size_t width) {
    const std::size_t shown = shownLength(text);
    return text + std::string(width > shown ? width - shown : 0, ' ');
}

}  // namespace

void FigureTable::addTimeRatio(std::string label, std::string measured, std::string baseline,
                               std::optional<double> maxRatio) {
    Row row;
    row.label = std::move(label);
    row.measured = std::move(measured);
    row.baseline = std::move(baseline);
    row.maxRatio = maxRatio;
    rows_.push_back(std::move(row));
}

void FigureTable::addSizeRatio(std::string label, std::string measured, std::string baseline,
                               double maxRatio) {
    Row row;
    row.label = std::move(label);
    row.measured = std::move(measured);
    row.baseline = std::move(baseline);
    row.maxRatio = maxRatio;
    row.isSize = true;
    rows_.push_back(std::move(row));
}

void FigureTable::addMemory(std::string label, std::optional<long> measuredKiB,
                            std::optional<long> baselineKiB, std::optional<long> maxExtraKiB) {
    Row row;
    row.label = std::move(label);
    row.isMemory = true;
    row.measuredKiB = measuredKiB;
    row.baselineKiB = baselineKiB;
    row.maxExtraKiB = maxExtraKiB;
    rows_.push_back(std::move(row));
}

void FigureTable::addMemoryBound(std::string label, std::optional<long> measuredKiB,
                                 std::optional<long> baselineKiB, long maxKiB) {
    Row row;
    row.label = std::move(label);
    row.isMemory = true;
    row.measuredKiB = measuredKiB;
    row.baselineKiB = baselineKiB;
    row.maxKiB = maxKiB;
    rows_.push_back(std::move(row));
}

// A count borrows the KiB fields: measuredKiB holds the count and baselineKiB the least allowed.
// isCount keeps print() from formatting them as memory.
void FigureTable::addCount(std::string label, std::optional<long> measured, long atLeast) {
    Row row;
    row.label = std::move(label);
    row.isCount = true;
    row.measuredKiB = measured;
    row.baselineKiB = atLeast;
    rows_.push_back(std::move(row));
}

// Returning false would make Google Benchmark skip the benchmarks.
bool FigureTable::ReportContext(const Context&) {
    return true;
}

void FigureTable::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.error_occurred) {
            continue;
        }
        // With repetitions only the median is taken; without them there is one run, and it counts.
        // The raw runs of a repeated benchmark carry repetitions above 1, so they can't overwrite
        // the median.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
        if (median || single) {
            // The adjusted time is in the run's own unit: 250 in milliseconds is divided by 1e3 to
            // give 0.25 seconds. The key is the bare function name, without the suffixes Google
            // Benchmark adds for arguments or options.
            seconds_[run.run_name.function_name] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
}

bool FigureTable::print(std::ostream& out) const {
    struct Line {
        std::string cells[6];
    };
    std::vector<Line> lines;
    lines.push_back({{"Figure", "Measured", "Baseline", "Ratio", "Target", "Result"}});
    bool allMet = true;
    for (const Row& row : rows_) {
        Line line{{row.label, "–", "–", "–", "–", "–"}};
        bool met = false;
        // `known` means there are values to compare; `met` counts only where the row also has a
        // target.
        bool known = false;
        if (row.isCount) {
            line.cells[4] = "≥ " + std::to_string(*row.baselineKiB);
            if (row.measuredKiB) {
                known = true;
                line.cells[1] = std::to_string(*row.measuredKiB);
                met = *row.measuredKiB >= *row.baselineKiB;
            }
        } else if (row.isMemory) {
            if (row.maxExtraKiB) {
                line.cells[4] = "≤ +" + formatMiB(*row.maxExtraKiB);
            }
            if (row.maxKiB) {
                line.cells[4] = "≤ " + formatMiB(*row.maxKiB);
            }
            if (row.measuredKiB && row.baselineKiB) {
                known = true;
                const long extra = *row.measuredKiB - *row.baselineKiB;
                line.cells[1] = formatMiB(*row.measuredKiB);
                line.cells[2] = formatMiB(*row.baselineKiB);
                // formatMiB writes a minus itself, so only the plus is added: 2048 gives "+2.0
                // MiB", -512 gives "-0.5 MiB".
                line.cells[3] = (extra >= 0 ? "+" : "") + formatMiB(extra);
                // An absent bound passes, so one test serves both addMemory() and
                // addMemoryBound().
                met = (!row.maxExtraKiB || extra <= *row.maxExtraKiB) &&
                      (!row.maxKiB || *row.measuredKiB <= *row.maxKiB);
            }
        } else if (row.isSize) {
            char target[32];
            std::snprintf(target, sizeof target, "≤ %.2f", *row.maxRatio);
            line.cells[4] = target;
            const auto measured = bytes_.find(row.measured);
            const auto baseline = bytes_.find(row.baseline);
            // A baseline of zero bytes can't be divided by, so it counts as not measured.
            if (measured != bytes_.end() && baseline != bytes_.end() && baseline->second > 0) {
                known = true;
                const double ratio =
                    static_cast<double>(measured->second) / static_cast<double>(baseline->second);
                char text[32];
                std::snprintf(text, sizeof text, "%.2f", ratio);
                // Cutting to whole KiB affects only the display; the ratio uses the exact bytes.
                line.cells[1] = formatMiB(static_cast<long>(measured->second / 1024));
                line.cells[2] = formatMiB(static_cast<long>(baseline->second / 1024));
                line.cells[3] = text;
                met = ratio <= *row.maxRatio;
            }
        } else {
            const auto measured = seconds_.find(row.measured);
            const auto baseline = seconds_.find(row.baseline);
            if (row.maxRatio) {
                char target[32];
                std::snprintf(target, sizeof target, "≤ %.2f", *row.maxRatio);
                line.cells[4] = target;
            }
            if (measured != seconds_.end() && baseline != seconds_.end()) {
                known = true;
                const double ratio = measured->second / baseline->second;
                char text[32];
                std::snprintf(text, sizeof text, "%.2f", ratio);
                line.cells[1] = formatTime(measured->second);
                line.cells[2] = formatTime(baseline->second);
                line.cells[3] = text;
                met = !row.maxRatio || ratio <= *row.maxRatio;
            }
        }
        const bool hasTarget = row.isCount ? true
                               : row.isMemory
                                   ? row.maxExtraKiB.has_value() || row.maxKiB.has_value()
                                   : row.maxRatio.has_value();
        // A figure without a value fails the whole table even if it has no target, so a benchmark
        // that was filtered out or ended in an error does not go unnoticed. A known figure without
        // a target keeps its dash and leaves allMet alone.
        if (!known) {
            line.cells[5] = "not measured";
            allMet = false;
        } else if (hasTarget) {
            line.cells[5] = met ? "pass" : "FAIL";
            allMet = allMet && met;
        }
        lines.push_back(line);
    }
    std::size_t widths[6] = {};
    for (const Line& line : lines) {
        for (int c = 0; c < 6; ++c) {
            widths[c] = std::max(widths[c], shownLength(line.cells[c]));
        }
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string text;
        for (int c = 0; c < 6; ++c) {
            text += (c == 0 ? "" : " | ") + pad(lines[i].cells[c], c == 5 ? 0 : widths[c]);
        }
        out << text << '\n';
        if (i == 0) {
            std::string rule;
            for (int c = 0; c < 6; ++c) {
                // "-|-" is as wide as " | ", so the bars of the rule line up with those of the
                // rows.
                rule += (c == 0 ? "" : "-|-") + std::string(widths[c], '-');
            }
            out << rule << '\n';
        }
    }
    return allMet;
}
