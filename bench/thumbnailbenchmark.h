#pragma once

class BenchFiles;
class FigureTable;

/// The thumbnailer as a file manager runs it, against the desktop's own thumbnailer
/// (gdk-pixbuf-thumbnailer) on the same picture exported as a PNG: both started as processes,
/// each start timed from the spawn to the exit, in turn, at 256 pixels.
///
/// One Google Benchmark, "thumbnail/starts", runs all the starts and hands the two medians
/// to the table, so `--benchmark_filter=thumbnail` runs this row alone.
class ThumbnailBenchmark {
public:
    /// The starts of each program, after one start of each that is not counted.
    static constexpr int kStarts = 31;
    /// The size asked for, as a file manager's large thumbnails are.
    static constexpr int kSize = 256;

    /// Writes the picture and its PNG, registers the benchmark and adds the row; false where
    /// the files could not be written.
    static bool registerAll(const BenchFiles& files, FigureTable& table);
};
