#pragma once

class BenchFiles;
class FigureTable;

/// The print preview's figure: opening the preview of the benchmark's 128 × 2000 grid (the
/// dialog made, shown offscreen and its page painted once, then closed) against writing the
/// same print as a PDF, both in the same run.
class PreviewDialogBenchmark {
public:
    /// Most the preview may cost, as a multiple of writing the PDF.
    static constexpr double kMaxRatio = 1.5;

    /// Writes the grid file, registers "preview/dialog-<print>" and "baseline/pdf-<print>" for
    /// the single sheet and the four postcards, and their rows in `table`. False when the file
    /// could not be written.
    static bool registerAll(const BenchFiles& files, FigureTable& table);
};
