#pragma once

class BenchFiles;
class FigureTable;

/// The whole-picture view's figures: the first screenful of a 1 GiB picture at a random row
/// against its first row, one screen scrolled in 1 GiB against 1 MiB of the same width, the
/// view's peak memory over 1 GiB against 1 KiB, and a PNG of 2040 × 20,000 dots written by
/// bb-tg2png against ImageMagick writing the same dots from a PBM.
namespace WholePictureBenchmarks {

/// Flag for a process that shows the view's canvas over the file after the flag (fitted, at
/// 1:1 in its middle, a few screens scrolled) and exits.
inline constexpr const char* kViewFlag = "--bb-whole-view-once=";

bool registerAll(const BenchFiles& files, FigureTable& table);
/// The rows measured in processes of their own (after the timed benchmarks).
void addMemoryRows(const BenchFiles& files, FigureTable& table);
/// The body of the viewing process (needs the application object).
int viewOnce(const char* path);

}  // namespace WholePictureBenchmarks
