#pragma once

#include <QString>

class BenchFiles;
class FigureTable;

/// Poster figures: a poster of 3 × 4 sheets against the single sheet of the same picture, in
/// time (the poster against twelve single sheets) and in peak memory.
///
/// The 128 × 2000 grid of the print figures cannot give 3 × 4 sheets: the sheets down follow
/// from the picture at the single sheet's cell shape, and 128 cells over three sheets leave
/// 2000 rows 45 sheets down. The poster's picture is a FlowingRows `.sty` of 480 × 560 cells,
/// half of its dots inked (about as many cells as the 128 × 2000 grid), which at three sheets
/// across takes four down.
class PosterBenchmarks {
public:
    /// The poster's picture: rowBytes and rows.
    static constexpr int kRowBytes = 60;
    static constexpr int kRows = 560;
    static constexpr int kAcross = 3;
    static constexpr int kDown = 4;

    /// Writes the picture, registers the poster and its baseline and their time row in `table`.
    /// False when the picture could not be written.
    static bool registerAll(const BenchFiles& files, FigureTable& table);

    /// Adds the row of the poster's peak memory against the single sheet's, each in a process of
    /// its own.
    static void addMemoryRow(const BenchFiles& files, FigureTable& table);

    /// Flag for a process that prints the picture once into a PDF and exits:
    /// `--bb-poster-once=<poster|sheet>:<pdf path>:<picture path>`.
    static constexpr const char* kPrintFlag = "--bb-poster-once=";
    /// The body of that process (needs the application object). Returns the exit code.
    static int printOnceFromFlag(const QString& value);

    /// Whether BB_BENCH_ONLY=poster asks for the poster's rows alone, the memory row included:
    /// the other rows' files are then not written and their rows not run.
    static bool alone();
};
