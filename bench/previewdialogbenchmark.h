#pragma once

class BenchFiles;
class FigureTable;

/// The print preview's figure: opening the preview of the benchmark's 128 × 2000 grid (the
/// dialog made, shown offscreen and its page painted once, then closed) against writing the
/// same print as a PDF, both in the same run; and zooming the opened preview of the single
/// sheet to 400 % (the page drawn anew at the view's resolution) against opening it.
class PreviewDialogBenchmark {
public:
    /// Most the preview may cost, as a multiple of writing the PDF.
    static constexpr double kMaxRatio = 1.5;
    /// Most zooming to 400 % may cost, as a multiple of opening the preview at fit-page zoom:
    /// the part in view is drawn, not the whole page at four times its resolution.
    static constexpr double kMaxZoomRatio = 1.5;

    /// Writes the grid file, registers "preview/dialog-<print>" and "baseline/pdf-<print>" for
    /// the single sheet and the four postcards and "preview/zoom400-einzeln", and their rows in
    /// `table`. False when the file could not be written.
    static bool registerAll(const BenchFiles& files, FigureTable& table);
};
