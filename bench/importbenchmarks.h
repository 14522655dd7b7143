#pragma once

#include <QString>

class BenchFiles;
class FigureTable;

/// Picture-import figures: a 24-megapixel photo made into a 2040-dot-wide .sty with
/// Floyd–Steinberg against ImageMagick doing the same into a PBM; the dialog's update after a
/// threshold change against the dithering alone; the import's peak memory against the decoded
/// photo's size.
class ImportBenchmarks {
public:
    static constexpr int kPhotoWidth = 6000;
    static constexpr int kPhotoHeight = 4000;
    static constexpr int kDots = 2040;

    /// Writes the photo, registers the timed benchmarks and their rows. False when the photo
    /// could not be written.
    static bool registerAll(const BenchFiles& files, FigureTable& table);
    /// The peak-memory row, measured in a process of its own.
    static void addMemoryRow(const BenchFiles& files, FigureTable& table);

    /// Flag for a process that imports one picture and exits: `--bb-import-once=<in>`.
    static constexpr const char* kImportFlag = "--bb-import-once=";
    /// The body of that process: the import as the command line runs it, written beside.
    static int importOnce(const QString& path);
};
