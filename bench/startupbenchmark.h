#pragma once

#include <optional>

class FigureTable;

/// Start-up: from the start of a process to the first frame of its window, for the program's
/// window and for a bare window of the same size. Each start is a fresh process of this binary,
/// so font database, printer lookup and everything else a start costs are counted.
class StartupBenchmark {
public:
    /// Flag for a process that shows a window, waits for its first paint, prints the monotonic
    /// clock then (in nanoseconds) and exits: `--bb-startup=window` or `--bb-startup=bare`.
    static constexpr const char* kFlag = "--bb-startup=";

    /// The body of that process, given the flag's value. Needs no application object yet; it
    /// makes its own. Returns the exit code.
    static int showOnce(const char* which, int argc, char** argv);

    /// Starts both windows `runs` times in turn and adds the median of each and their ratio to
    /// `table`.
    static void addRows(FigureTable& table, int runs);

private:
    /// Seconds from before the process was spawned to its first frame.
    static std::optional<double> startOnce(const char* which);
};
