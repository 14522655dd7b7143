#pragma once

#include <optional>

class FigureTable;

/// The window's figures that need processes of their own: the start from the process's first
/// instruction to the window's first frame, of the program (build/bildbetrachter) against a bare
/// Qt program (build/bildbetrachter-barewindow, Qt Widgets only), offscreen and on a virtual X
/// display (Xvfb); the first frame with 10,000 and 100,000 files in the folder against an empty
/// folder; and holding Down through ten 1 GiB files at 25 presses a second.
class StartupBenchmark {
public:
    /// Flag for a process of this binary that does one measurement of its own and prints it:
    /// `--bb-startup=holddown:<folder>`, or PreviewBenchmarks' first preview.
    static constexpr const char* kFlag = "--bb-startup=";

    /// The body of that process, given the flag's value. Needs no application object yet; it
    /// makes its own. Returns the exit code.
    static int showOnce(const char* which, int argc, char** argv);

    /// Starts the programs `runs` times each, in turn, and adds the medians and their ratios to
    /// `table`; then holds Down through the ten files once.
    static void addRows(FigureTable& table, int runs);

private:
    /// The body of the hold-Down process: the window over `folder`, Down pressed ten times by
    /// xdotool at 25 a second; prints the pictures it painted and how long after the last key
    /// the last of them came.
    static int holdDownOnce(const char* folder, int argc, char** argv);
};
