#pragma once

#include <QString>

#include <optional>
#include <string>

/// The peak resident memory of one piece of work, measured in a process of its own so that
/// nothing else this binary did counts: the benchmarks name the work by the argument that this
/// binary's main takes for it.
class PeakMemory {
public:
    /// Flag for a process that runs this binary with the argument after the flag as its child
    /// and prints that child's peak resident size in KiB.
    static constexpr const char* kMeasureFlag = "--bb-peak-rss=";

    /// Peak resident size in KiB of a fresh process of this binary started with
    /// `childArgument`; empty where it failed.
    static std::optional<long> ofChild(const std::string& childArgument);

    /// The body of the measuring process: starts this binary with `childArgument`, waits for it
    /// and prints its ru_maxrss from getrusage(RUSAGE_CHILDREN). Returns the exit code.
    static int measureChild(const char* childArgument);
};
