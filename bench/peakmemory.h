#pragma once

#include <QString>

#include <optional>

/// The peak resident memory of one preview, measured in a process of its own so that nothing
/// else this binary did counts.
class PeakMemory {
public:
    /// Flag for a process that previews one file and exits.
    static constexpr const char* kPreviewFlag = "--bb-preview-once=";
    /// Flag for a process that prints one grid file into a PDF and exits:
    /// `--bb-print-once=<mode>:<rows>:<pdf path>:<grid path>`, the rows being the preview's row
    /// estimate; the modes are those of ofPrint and "bound", "boundFourUp" (any end will do).
    static constexpr const char* kPrintFlag = "--bb-print-once=";
    /// Flag for a process that runs this binary with the argument after the flag as its child
    /// and prints that child's peak resident size in KiB.
    static constexpr const char* kMeasureFlag = "--bb-peak-rss=";

    /// Peak resident size in KiB of a fresh process of this binary previewing `path`.
    static std::optional<long> ofPreview(const QString& path);
    /// Peak resident size in KiB of a fresh process of this binary printing the grid file
    /// `path` of `rows` records on a single sheet into the PDF file `pdfPath`, through the
    /// printer surface (`mode` "ours") or letter by letter ("drawText"); with "bound" or
    /// "boundFourUp" (the four postcards) a print refused with its reason counts as well.
    static std::optional<long> ofPrint(const char* mode, const QString& path, int rows,
                                       const QString& pdfPath);

    /// The body of the measuring process: starts this binary with `childArgument`, waits for it
    /// and prints its ru_maxrss from getrusage(RUSAGE_CHILDREN). Returns the exit code.
    static int measureChild(const char* childArgument);
    /// The body of the previewing process (needs the application object). Returns the exit code.
    static int previewOnce(const QString& path);
    /// The body of the printing process, given kPrintFlag's value. Returns the exit code.
    static int printOnce(const QString& value);

private:
    static std::optional<long> ofChild(const std::string& childArgument);
};
