#pragma once

#include <QString>

#include <optional>

/// The peak resident memory of one preview, measured in a process of its own so that nothing
/// else this binary did counts.
class PeakMemory {
public:
    /// Flag for a process that previews one file and exits.
    static constexpr const char* kPreviewFlag = "--bb-preview-once=";
    /// Flag for a process that runs the previewing one as its child and prints that child's
    /// peak resident size in KiB.
    static constexpr const char* kMeasureFlag = "--bb-peak-rss=";

    /// Peak resident size in KiB of a fresh process of this binary previewing `path`.
    static std::optional<long> ofPreview(const QString& path);

    /// The body of the measuring process: starts this binary with kPreviewFlag, waits for it and
    /// prints its ru_maxrss from getrusage(RUSAGE_CHILDREN). Returns the exit code.
    static int measureChild(const char* path);
    /// The body of the previewing process (needs the application object). Returns the exit code.
    static int previewOnce(const QString& path);
};
