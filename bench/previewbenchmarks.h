#pragma once

class BenchFiles;
class FigureTable;

/// The preview's figures: large files of every layout, dense and sparse, and a typical small
/// one, each against reading the same file plainly.
class PreviewBenchmarks {
public:
    /// Writes the files, registers the benchmarks and adds their rows to the table. `sizeMiB`
    /// is the size of the large files.
    static bool registerAll(const BenchFiles& files, FigureTable& table, int sizeMiB);
};
