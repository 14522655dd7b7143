#pragma once

#include <QString>

class BenchFiles;
class FigureTable;

/// The preview's figures: large files of every layout, dense and sparse, against reading them
/// whole; a huge file against a small one, one whose data ends in a hole, and one whose data
/// ends in a long run of zeros against mapping and scanning it; the first preview in a fresh
/// window against a warm one; and the peak memory of the huge one against the small one.
class PreviewBenchmarks {
public:
    /// Flag for a process that shows the window, previews the file after the flag ten times on
    /// its surfaces and prints the first and the median of the others in nanoseconds; the
    /// previews follow one another at once.
    static constexpr const char* kFirstPreviewFlag = "--bb-first-preview=";
    /// The same with the window's event loop running kClickPauseMs before each preview, the
    /// first included, as between a user's clicks.
    static constexpr const char* kFirstPreviewPausedFlag = "--bb-first-preview-paused=";
    static constexpr int kClickPauseMs = 30;
    /// Flag for a process that previews one file and exits.
    static constexpr const char* kPreviewFlag = "--bb-preview-once=";

    /// Writes the files, registers the benchmarks and adds their rows to the table; measures
    /// the rows that need processes of their own right away. `sizeMiB` is the size of the large
    /// files (the huge ones are four times that).
    static bool registerAll(const BenchFiles& files, FigureTable& table, int sizeMiB);

    /// Only the first preview in a fresh window against the warm one (BB_BENCH_ONLY=firstpreview),
    /// with its dense file of `sizeMiB`.
    static bool addFirstPreviewRow(const BenchFiles& files, FigureTable& table, int sizeMiB);

    /// The body of the first-preview process. Returns the exit code.
    static int firstPreviewOnce(const QString& path, bool paused, int argc, char** argv);
    /// The body of the previewing process (needs the application object). Returns the exit code.
    static int previewOnce(const QString& path);
};
