#pragma once

#include "format/result.h"
#include "printing/printersurface.h"
#include "printing/printkind.h"
#include "printing/printproblem.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class BenchFiles;
class FigureTable;

struct PrintPicture;

/// Print figures: building the print document of a large grid through the Qt PDF surface,
/// against the same grid drawn letter by letter into a PDF.
class PrintBenchmarks {
public:
    /// Why a print did not end as a saved PDF, in the program's words; empty when it did.
    static std::optional<std::string> printFailure(
        const Result<PrinterSurface::Outcome, PrintProblem>& result, const PrintPicture& picture);

    /// Grid rows of the timed prints: 2000 records of 128 dots, half of them inked.
    static constexpr int kRows = 2000;

    /// Writes the grid files, registers the benchmarks and their rows in `table`. False when a
    /// file could not be written.
    static bool registerAll(const BenchFiles& files, FigureTable& table);

    /// Writes a half-inked RecordRows file of `rows` data records into `files`; its name, or an
    /// empty text on failure.
    static QString writeGrid(const BenchFiles& files, int rows);

    /// Prints the RecordRows file `path` once into the PDF file `pdfPath`, with imageExtent
    /// so that every row fits on the page. False (with a message on stderr) when the print
    /// fails.
    static bool printOnce(const QString& path, std::int64_t rows, PrintKind kind,
                          const QString& pdfPath);

    /// The baseline of the same print, one drawText per inked dot into the PDF `pdfPath`; or
    /// (`asGlyphRows`) the same letters drawn row by row as glyph runs as they are read, with
    /// nothing kept: what the PDF engine itself holds.
    static bool drawLetterByLetter(const QString& path, std::int64_t rows, PrintKind kind,
                                   const QString& pdfPath, bool asGlyphRows = false);

    /// Prints `path` with the row estimate `rows` into the PDF file `pdfPath`; true when the
    /// print ended as a saved PDF or with a reason (a grid too large for the page, say), which
    /// goes to stderr. False only where it could not be run. With `madeUpBold` in bold of a
    /// family that has no bold face, which the system makes up by drawing each letter twice.
    static bool printToItsEnd(const QString& path, std::int64_t rows, PrintKind kind,
                              const QString& pdfPath, bool madeUpBold = false);

    /// Flag for a process that prints one grid file into a PDF and exits:
    /// `--bb-print-once=<mode>:<rows>:<pdf path>:<grid path>`, the rows being the preview's row
    /// estimate; the modes are those of peakOfPrint.
    static constexpr const char* kPrintFlag = "--bb-print-once=";

    /// Peak resident size in KiB of a fresh process of this binary printing the grid file
    /// `path` of `rows` records on a single sheet into the PDF file `pdfPath`, through the
    /// printer surface (`mode` "ours"), letter by letter ("drawText") or as glyph rows
    /// ("glyphRows"); with "bound" or "boundFourUp" (the four postcards) a print refused with
    /// its reason counts as well.
    static std::optional<long> peakOfPrint(const char* mode, const QString& path, int rows,
                                           const QString& pdfPath);
    /// The body of the printing process, given kPrintFlag's value (needs the application
    /// object). Returns the exit code.
    static int printOnceFromFlag(const QString& value);

    /// The bound on a print's peak memory (resident) that QtPrinterSurface states, in KiB.
    static constexpr long kPeakBoundKiB = 128L * 1024;

    /// Adds the rows of the peak memory of prints that stress the bound, each in a process of
    /// its own, against that of a one-record print: dense 1 MiB and 16 MiB files of rowBytes 1,
    /// single and four-up, more letters than a page takes, the most it takes, and the largest
    /// PDF a page makes (the worst a print accepts), upright and in a made-up bold.
    static void addBoundRows(const BenchFiles& files, FigureTable& table);

    /// Adds the peak-memory rows of prints of 500 and 4000 rows, each in a process of its own:
    /// through the printer surface, letter by letter, and as glyph runs with nothing kept.
    static void addMemoryRows(const BenchFiles& files, FigureTable& table);
};
