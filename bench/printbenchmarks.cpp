/*
 * Times printing a dot grid to PDF against drawing the same letters one by one, and measures peak
 * memory, with each result going to a row of the figure table. Timed work is only registered here
 * and runs later, and a row finds its times and sizes by benchmark name, so the names on both
 * sides must agree. Memory is measured at once: a flag with mode, row count and two paths goes to
 * a child process, which parses it and does one print. The print and its baseline share pattern,
 * font, size and page layout, which is what makes their ratio meaningful.
 */
#include "printbenchmarks.h"

#include "benchfiles.h"
#include "figuretable.h"
#include "inturn.h"
#include "messages/printmessages.h"
#include "output/glyphrowpainter.h"
#include "output/qtprintersurface.h"
#include "pagestream.h"
#include "peakmemory.h"
#include "printing/printcommand.h"
#include "printing/printrequest.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Kind = PrintKind;

// The print request and the baseline both take their letters and font from here, so a change
// reaches both sides of the comparison.
const QString kPattern = QStringLiteral("Bildbetrachter");
const QString kFamily = QStringLiteral("DejaVu Sans");
constexpr double kPoints = 4;

// The request carries its fields as text, so the size goes in as "4", while the baseline sets the
// same number on its font directly.
PrintRequest request() {
    return {kPattern, kFamily, QString::number(kPoints), QStringLiteral("normal")};
}

PrintPicture pictureFor(const QString& path, std::int64_t rows) {
    // The preview's row estimate: E = imageExtent, so every row lies on the page.
    return {PictureFile::fromPath(path), rows};
}

// The data bytes of a RecordRows file, 16 to a row.
std::vector<std::uint8_t> dataBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The first 16 bytes are the header. The min keeps the start within a file shorter than that,
    // which then yields an empty vector, the same as a file that cannot be opened.
    const QByteArray all = file.readAll();
    return std::vector<std::uint8_t>(all.begin() + std::min<qsizetype>(16, all.size()), all.end());
}

// Surface and picture are made before the loop, so only the print itself is timed. The table is
// used when the benchmark runs, not when it is registered, so it has to live until then.
void ours(benchmark::State& state, QString path, Kind kind, QString pdfPath, FigureTable* table,
          std::string name) {
    QtPrinterSurface printer(QtPrinterSurface::Destination::pdfFile(pdfPath));
    const PrintPicture picture = pictureFor(path, PrintBenchmarks::kRows);
    for (auto _ : state) {
        const auto failure = PrintBenchmarks::printFailure(
            PrintCommand::run(kind, request(), picture, false, printer), picture);
        if (failure) {
            // SkipWithError does not end the loop by itself, hence the break.
            state.SkipWithError(failure->c_str());
            break;
        }
    }
    // Each iteration writes to the same path, so the size is that of the PDF the last one left.
    table->recordBytes(name, QFileInfo(pdfPath).size());
}

// One drawText per inked dot, each letter at its cell's place: what a print costs without
// gathering a row's letters. The page, resolution and printable area are the surface's.
class LetterByLetter {
public:
    // Reads the data and works out the cell size once, so that repeated draws share them.
    // copyOffset_ is initialised from four_, so four_ must stay declared before it.
    LetterByLetter(const QString& path, std::int64_t rows, Kind kind, const QString& pdfPath)
        : surface_(QtPrinterSurface::Destination::pdfFile(pdfPath)),
          pdfPath_(pdfPath),
          bytes_(dataBytes(path)),
          four_(kind == Kind::FourPostcards),
          copyOffset_(four_ ? rows : 0),
          font_(kFamily) {
        // The surface is never printed to. It only lends its page layout and resolution, from
        // which the printable area in dots follows.
        const QPrinter& printer = surface_.printer();
        const QSizeF area =
            printer.pageLayout().paintRect(QPageLayout::Inch).size() * printer.resolution();
        // The page is divided into as many units as the picture has rows, twice that for the
        // postcards, with two more units down the page. For 2000 rows a single sheet has 2000
        // units across and 2002 down, the postcards 4000 and 4002.
        const double extent = (four_ ? 2.0 : 1.0) * static_cast<double>(rows);
        unitX_ = area.width() / extent;
        unitY_ = area.height() / (extent + 2);
        // One string per letter is made up front, so that the drawing loop builds none for each
        // dot.
        for (const QChar c : kPattern) {
            letters_.emplace_back(c);
        }
        font_.setPointSizeF(kPoints);
    }

    // False for a file that cannot be read and for one with nothing after its header.
    bool isValid() const { return !bytes_.empty(); }

    /// One drawText per letter, or (`asGlyphRows`) the letters gathered into one glyph run per
    /// row and drawn at once, with nothing kept: what the PDF engine alone holds of a print.
    void draw(bool asGlyphRows = false) {
        QPrinter& printer = surface_.printer();
        // A new writer for each call writes the PDF from the start again. Resolution and layout
        // are set before the painter begins, because the first page is laid out at that moment.
        QPdfWriter writer(pdfPath_);
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        writer.setCreator(QStringLiteral("Bildbetrachter"));
        QPainter painter(&writer);
        painter.setFont(font_);
        painter.setPen(Qt::black);
        // drawText takes the baseline's position, so the ascent is added to bring a letter's top
        // to its row. It is measured for the writer, whose resolution is not the screen's.
        const double ascent = QFontMetricsF(font_, &writer).ascent();
        const int copies = four_ ? 4 : 1;
        GlyphRowPainter rows(painter, &writer);
        for (std::size_t i = 0; i < bytes_.size(); ++i) {
            // 16 bytes make a row of 128 cells, so the byte's index gives both the row and the
            // place in it.
            const auto row = static_cast<std::int64_t>(i / 16);
            // The highest bit is the leftmost dot, so counting down walks the row from left to
            // right.
            for (int bit = 7; bit >= 0; --bit) {
                if (((bytes_[i] >> bit) & 1) == 0) {
                    continue;
                }
                // Columns count from 1. Byte 17 with bit 7 set lies in row 1 at column 1 * 8 + 0 +
                // 1 = 9.
                const std::int64_t col = static_cast<std::int64_t>(i % 16) * 8 + (7 - bit) + 1;
                // The pattern starts again with each row and repeats along it, counting blank
                // cells too: column 9 takes index 8, the "a" of the 14 letters, and column 15
                // takes the first letter again.
                const std::size_t letterIndex = static_cast<std::size_t>(col - 1) % letters_.size();
                const QString& letter = letters_[letterIndex];
                for (int copy = 0; copy < copies; ++copy) {
                    // The copies form a two by two square, numbered across and then down. With
                    // 2000 rows, the cell at column 9, row 1 lands for copy 3 at x 2009 and y
                    // 2001; for a single sheet the offset is 0.
                    const std::int64_t x = col + (copy % 2) * copyOffset_;
                    const std::int64_t y = row + (copy / 2) * copyOffset_;
                    const QPointF at(x * unitX_, y * unitY_ + ascent);
                    if (asGlyphRows) {
                        rows.draw(0, font_, at, letterIndex, letter);
                    } else {
                        painter.drawText(at, letter);
                    }
                }
            }
        }
        // Gathered letters must reach the painter while it is still active, so the flush comes
        // before end().
        rows.flush();
        painter.end();
    }

private:
    QtPrinterSurface surface_;
    QString pdfPath_;
    std::vector<std::uint8_t> bytes_;
    bool four_;
    std::int64_t copyOffset_;
    QFont font_;
    double unitX_ = 1;
    double unitY_ = 1;
    std::vector<QString> letters_;
};

void baseline(benchmark::State& state, QString path, Kind kind, QString pdfPath, FigureTable* table,
              std::string name) {
    // Reading the file and preparing the letters happens outside the loop, so the time covers only
    // the drawing and the writing of the PDF.
    LetterByLetter letters(path, PrintBenchmarks::kRows, kind, pdfPath);
    if (!letters.isValid()) {
        state.SkipWithError("the grid file cannot be read");
        return;
    }
    for (auto _ : state) {
        letters.draw();
    }
    table->recordBytes(name, QFileInfo(pdfPath).size());
}

}  // namespace

// A header of 16 bytes and 16 bytes for each row: 2000 rows make a file of 32,016 bytes. Returns
// the file's name, to be completed with files.path(), and callers treat an empty one as a failed
// write.
QString PrintBenchmarks::writeGrid(const BenchFiles& files, int rows) {
    return files.write(QStringLiteral("raster%1.dov").arg(rows), 16, 16 + std::int64_t{rows} * 16,
                       BenchFiles::Content::HalfInked);
}

// With asGlyphRows the letters are gathered by row, otherwise each is drawn on its own. False when
// the file gave no data bytes.
bool PrintBenchmarks::drawLetterByLetter(const QString& path, std::int64_t rows, Kind kind,
                                         const QString& pdfPath, bool asGlyphRows) {
    LetterByLetter letters(path, rows, kind, pdfPath);
    if (!letters.isValid()) {
        return false;
    }
    letters.draw(asGlyphRows);
    return true;
}

// Prints a small and a large grid in three ways, each in a child process of its own, since a
// process's peak never falls again and would carry over from one print to the next. The difference
// between the two sizes takes out what the process needs regardless of the picture.
void PrintBenchmarks::addMemoryRows(const BenchFiles& files, FigureTable& table) {
    const QString small = writeGrid(files, 500);
    const QString large = writeGrid(files, 4000);
    const QString pdf = files.path(QStringLiteral("speicher.pdf"));
    const auto measure = [&](const QString& name, int rows, const char* mode) {
        // A grid that could not be written gives no value, and the sums below have to allow for
        // that.
        if (name.isEmpty()) {
            return std::optional<long>();
        }
        return PrintBenchmarks::peakOfPrint(mode, files.path(name), rows, pdf);
    };
    // The mode "ours" has no branch of its own in printOnceFromFlag: a mode that is not recognised
    // there does the normal print.
    const auto oursSmall = measure(small, 500, "ours");
    const auto oursLarge = measure(large, 4000, "ours");
    const auto lettersSmall = measure(small, 500, "drawText");
    const auto lettersLarge = measure(large, 4000, "drawText");
    const auto rowsSmall = measure(small, 500, "glyphRows");
    const auto rowsLarge = measure(large, 4000, "glyphRows");
    // 3500 more rows of 128 cells, half of them inked.
    constexpr long kMoreCells = 3500L * 128;
    // The peaks are in KiB, hence the factor of 1024. A growth of 4375 KiB is 4,480,000 bytes over
    // 448,000 cells, printed as 10 bytes per cell. The division drops fractions, and a missing
    // measurement prints a dash.
    const auto perCell = [](std::optional<long> a, std::optional<long> b) {
        return a && b ? std::to_string((*b - *a) * 1024 / kMoreCells) + " bytes per cell"
                      : std::string("–");
    };
    std::printf(
        "Peak memory per cell, 128 × 4000 against 128 × 500: print %s; drawText %s; glyph runs "
        "drawn at once, nothing kept %s\n",
        perCell(oursSmall, oursLarge).c_str(), perCell(lettersSmall, lettersLarge).c_str(),
        perCell(rowsSmall, rowsLarge).c_str());
    std::fflush(stdout);
    // The rows for drawText and for glyph runs carry no limit. They are there to compare with, and
    // the glyph runs also supply the base of the limit for the print below.
    table.addMemory("Peak memory, drawText into a PDF of 128 × 4000 cells against 128 × 500",
                    lettersLarge, lettersSmall, std::nullopt);
    table.addMemory(
        "Peak memory, glyph runs into a PDF (nothing kept) of 128 × 4000 cells against 128 × 500",
        rowsLarge, rowsSmall, std::nullopt);
    // The PDF engine holds the page's content until the page ends (the row above); the surface
    // keeps on top of it 12 bytes per inked cell (an x and a text index), at most twice that
    // while its vectors grow: 3500 more rows of 64 inked cells at 24 bytes is 5.1 MiB.
    table.addMemory("Peak memory, print of 128 × 4000 cells against 128 × 500", oursLarge,
                    oursSmall,
                    rowsLarge && rowsSmall
                        ? std::optional<long>(*rowsLarge - *rowsSmall + 3500L * 64 * 24 / 1024)
                        : std::nullopt);
}

// Unlike printOnce, this counts a refused print as done: it writes how the print ended to stderr
// and returns true either way, so the peak of a refusal can be measured like that of a finished
// print.
bool PrintBenchmarks::printToItsEnd(const QString& path, std::int64_t rows, Kind kind,
                                    const QString& pdfPath, bool madeUpBold) {
    QtPrinterSurface printer(QtPrinterSurface::Destination::pdfFile(pdfPath));
    const PrintPicture picture = pictureFor(path, rows);
    // DejaVu Math TeX Gyre has an upright face only.
    const PrintRequest asked = madeUpBold
                                   ? PrintRequest{kPattern, QStringLiteral("DejaVu Math TeX Gyre"),
                                                  QString::number(kPoints), QStringLiteral("fett")}
                                   : request();
    const auto result = PrintCommand::run(kind, asked, picture, false, printer);
    const QString end = !result ? PrintMessages::message(result.error(), path)
                                : PrintMessages::outcome(result.value());
    std::fprintf(stderr, "%s\n", end.toLocal8Bit().constData());
    return true;
}

// Holds the peak of demanding prints against that of a one-record print, all under the same
// kPeakBoundKiB. The expected endings differ, some printed and some refused, so every mode used
// here starts with "bound", which leads the child to printToItsEnd.
void PrintBenchmarks::addBoundRows(const BenchFiles& files, FigureTable& table) {
    const QString pdf = files.path(QStringLiteral("grenze.pdf"));
    // 32 bytes are the header and a single record of 16.
    const QString one = files.write(QStringLiteral("eins.dov"), 16, 32, BenchFiles::Content::Dense);
    const auto measure = [&](const QString& name, std::int64_t rows, const char* mode) {
        if (name.isEmpty()) {
            return std::optional<long>();
        }
        // The flag carries the row count as an int. The largest one used here, 16 << 20 =
        // 16,777,216, fits.
        return PrintBenchmarks::peakOfPrint(mode, files.path(name), static_cast<int>(rows), pdf);
    };
    const auto baseline = measure(one, 2, "bound");
    for (const int mib : {1, 16}) {
        const QString name = files.write(QStringLiteral("dicht%1.dov").arg(mib), 1,
                                         std::int64_t{mib} << 20, BenchFiles::Content::Dense);
        // The preview's estimate: about the file's bytes over a rowBytes of 1.
        const std::int64_t rows = std::int64_t{mib} << 20;
        // The ending "FourUp" is what makes the child print four postcards, so it belongs to the
        // mode's meaning.
        for (const auto& [mode, label] :
             {std::pair{"bound", "single sheet"}, std::pair{"boundFourUp", "four-up"}}) {
            table.addMemoryBound("Print peak memory, dense " + std::to_string(mib) +
                                     " MiB .dov rowBytes 1, " + label +
                                     ", against a one-record print",
                                 measure(name, rows, mode), baseline, kPeakBoundKiB);
        }
    }
    // FlowingRows of 255 bytes, 9000 rows, every dot inked: 2040 × 9000 cells on a page whose
    // cells are still a dot each, more letters than a page takes; refused at its limit.
    const auto writeFlowing = [&](const QString& name, int rows, bool random) {
        QFile file(files.path(name));
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        // The first header byte gives the 255 bytes of a row, and the other 15 stay zero.
        QByteArray header(16, '\0');
        header[0] = '\xff';
        file.write(header);
        QByteArray row(255, '\xff');
        // The generator starts from a fixed state and runs on across the rows, so the random file
        // has the same bytes on every run and no row simply repeats the one before.
        std::uint64_t state = 0x9e3779b97f4a7c15ULL;
        for (int i = 0; i < rows; ++i) {
            if (random) {
                for (char& byte : row) {
                    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
                    // The top byte is taken because the low bits of such a generator repeat after
                    // short cycles.
                    byte = static_cast<char>(state >> 56);
                }
            }
            file.write(row);
        }
        return name;
    };
    // The file's size over 256, rounded down, plus 2. For 8224 rows that is 2,097,136 / 256 =
    // 8191, so 8193.
    const auto flowingRows = [](int rows) -> std::int64_t { return (16 + 255 * rows) / 256 + 2; };
    const QString densest = writeFlowing(QStringLiteral("voll.sty"), 9000, false);
    table.addMemoryBound(
        "Print peak memory, more letters than a page takes (.sty rowBytes 255, 9000 rows, all "
        "inked, refused), against a one-record print",
        measure(densest, flowingRows(9000), "bound"), baseline, kPeakBoundKiB);
    // The most letters a page takes: 2040 × 8224 = 16,776,960, just below its limit, printed.
    const QString most = writeFlowing(QStringLiteral("voll8224.sty"), 8224, false);
    table.addMemoryBound(
        "Print peak memory, the most letters a page takes (.sty rowBytes 255, 8224 rows, all "
        "inked, printed), against a one-record print",
        measure(most, flowingRows(8224), "bound"), baseline, kPeakBoundKiB);
    // The largest PDF a page makes: random bytes (letters at uneven steps, which compress
    // least), 8200 rows, in a bold made up by drawing each letter twice, so that the page
    // holds as many glyphs as it takes (2 × 8.4 Mi); the PDF is kept until it is written.
    const QString largest = writeFlowing(QStringLiteral("zufall8200.sty"), 8200, true);
    table.addMemoryBound(
        "Print peak memory, the largest PDF a page makes (.sty rowBytes 255, 8200 rows of "
        "random bytes, in the bold made up for DejaVu Math TeX Gyre, printed), against a "
        "one-record print",
        measure(largest, flowingRows(8200), "boundMadeUpBold"), baseline, kPeakBoundKiB);
    // 8000 rows: fewer letters than a page takes upright, more than it takes drawn twice.
    table.addMemoryBound(
        "Print peak memory, .sty rowBytes 255, 8000 rows, all inked, in the bold made up for "
        "a family without one (DejaVu Math TeX Gyre, refused), against a one-record print",
        measure(densest, flowingRows(8000), "boundMadeUpBold"), baseline, kPeakBoundKiB);
}

// Does one print on a surface of its own and writes the reason for a failure to stderr. It serves
// the child process as well as the benchmarks below that need a finished PDF.
bool PrintBenchmarks::printOnce(const QString& path, std::int64_t rows, Kind kind,
                                const QString& pdfPath) {
    QtPrinterSurface printer(QtPrinterSurface::Destination::pdfFile(pdfPath));
    const PrintPicture picture = pictureFor(path, rows);
    const auto failure = PrintBenchmarks::printFailure(
        PrintCommand::run(kind, request(), picture, false, printer), picture);
    if (failure) {
        std::fprintf(stderr, "%s\n", failure->c_str());
        return false;
    }
    return true;
}

// Writes the input files and registers benchmarks together with the rows that read them. The
// lambdas hold paths by value because they run after this function has returned, while the table
// is held by pointer and must outlive the run.
bool PrintBenchmarks::registerAll(const BenchFiles& files, FigureTable& table) {
    const QString grid = writeGrid(files, kRows);
    if (grid.isEmpty()) {
        return false;
    }
    struct Print {
        Kind kind;
        const char* name;
        const char* label;
    };
    const Print prints[] = {
        {Kind::SingleSheet, "einzeln", "single sheet"},
        {Kind::FourPostcards, "postkarten", "four postcards"},
    };
    for (const Print& print : prints) {
        const std::string oursName = std::string("print/") + print.name;
        const std::string baselineName = std::string("baseline/drawText-") + print.name;
        const QString oursPdf = files.path(QStringLiteral("druck-%1.pdf").arg(print.name));
        const QString baselinePdf = files.path(QStringLiteral("basis-%1.pdf").arg(print.name));
        benchmark::RegisterBenchmark(baselineName.c_str(), baseline, files.path(grid), print.kind,
                                     baselinePdf, &table, baselineName)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(oursName.c_str(), ours, files.path(grid), print.kind, oursPdf,
                                     &table, oursName)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        const std::string label =
            std::string("Print document 128 × 2000 cells, half inked, ") + print.label + ", PDF";
        // The limits are the most the print may take of the baseline: a fifth of its time and half
        // of its file size.
        table.addTimeRatio(label + " (time)", oursName, baselineName, 0.2);
        table.addSizeRatio(label + " (size)", oursName, baselineName, 0.5);
    }
    // The single sheet's floor: its page's content stream, as the print writes it, deflated
    // once at the level Qt's PDF engine deflates it; printed once when the row first runs. The
    // print does that deflate and, on top of it, lays out and looks up every glyph, writes the
    // content itself, subsets and deflates the font and saves the file: 1.85 to 1.90 times the
    // deflate when the machine is quiet.
    const std::string floorName = "baseline/deflate-einzeln";
    // The stream sits behind a shared pointer because the library may call the function several
    // times to settle the number of iterations. The first call prints and checks, and later calls
    // find the stream ready.
    benchmark::RegisterBenchmark(
        floorName.c_str(),
        [grid = files.path(grid), pdf = files.path(QStringLiteral("boden-einzeln.pdf")),
         stream = std::make_shared<std::optional<PageStream>>()](benchmark::State& state) {
            if (!*stream) {
                if (!printOnce(grid, kRows, Kind::SingleSheet, pdf)) {
                    state.SkipWithError("the print failed");
                    return;
                }
                *stream = PageStream::ofOnlyPage(pdf);
                if (!*stream) {
                    state.SkipWithError("the page's content is no single deflated stream");
                    return;
                }
                std::vector<unsigned char> out;
                // This trial deflate is not timed. It shows whether the stream deflates here to
                // what the PDF holds.
                const std::size_t size = (*stream)->deflateOnce(out);
                const std::string& written = (*stream)->deflated();
                // Compares only the leading bytes, after checking that both buffers are long
                // enough for memcmp. It is asked for the whole length for the printed note and for
                // the two header bytes for the check.
                const auto same = [&](std::size_t bytes) {
                    return size >= bytes && written.size() >= bytes &&
                           std::memcmp(written.data(), out.data(), bytes) == 0;
                };
                std::printf(
                    "Page content stream of the single sheet: %zu bytes, deflated %zu (the PDF "
                    "holds %zu, %s; zlib header %02x %02x)\n",
                    (*stream)->inflated().size(), size, written.size(),
                    size == written.size() && same(size) ? "the same bytes" : "other bytes",
                    size >= 2 ? out[0] : 0U, size >= 2 ? out[1] : 0U);
                std::fflush(stdout);
                // zlib's header names the level: where it differs, the row would time another
                // deflate than the print's.
                if (!same(2)) {
                    // Empties the optional and not the shared pointer, so a further call would
                    // print and check again instead of timing a stream that was turned down.
                    stream->reset();
                    state.SkipWithError("the page was deflated at another level");
                    return;
                }
            }
            // The buffer is kept across iterations, so its memory can be used again rather than
            // allocated for each deflate.
            std::vector<unsigned char> out;
            for (auto _ : state) {
                benchmark::DoNotOptimize((*stream)->deflateOnce(out));
            }
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    table.addTimeRatio(
        "Print document 128 × 2000 cells, half inked, single sheet, PDF, against deflating its "
        "page's content stream alone (time)",
        "print/einzeln", floorName, 2.2);
    // The same two times the other way round, as a share and without a limit.
    table.addTimeRatio(
        "Share of that print spent deflating its page's content stream (deflate against print)",
        floorName, "print/einzeln", std::nullopt);

    // The postcards' page holds its grid once, as a form placed four times: it costs what the
    // single sheet's one grid costs, with three captions more and the page put together. The
    // two prints are timed in turn, each on a surface of its own made once.
    benchmark::RegisterBenchmark(
        "print/postkarten-einzeln-imwechsel",
        [grid = files.path(grid), single = files.path(QStringLiteral("wechsel-einzeln.pdf")),
         four = files.path(QStringLiteral("wechsel-postkarten.pdf")),
         table = &table](benchmark::State& state) {
            // Both surfaces are made before any timing, and each has its own PDF, so that both
            // files are there to be measured afterwards.
            QtPrinterSurface singleSurface(QtPrinterSurface::Destination::pdfFile(single));
            QtPrinterSurface fourSurface(QtPrinterSurface::Destination::pdfFile(four));
            const PrintPicture picture = pictureFor(grid, kRows);
            const auto print = [&](Kind kind, QtPrinterSurface& surface) {
                const auto failure = PrintBenchmarks::printFailure(
                    PrintCommand::run(kind, request(), picture, false, surface), picture);
                if (failure) {
                    // No benchmark state is at hand inside this lambda. Ending the process keeps
                    // the time of a failed print out of the table.
                    std::fprintf(stderr, "%s\n", failure->c_str());
                    std::abort();
                }
            };
            for (auto _ : state) {
                // The times go into the table under the two "inturn/" names, which are no
                // registered benchmarks. The rows below must use exactly these names.
                InTurn::time(
                    *table, "inturn/print/postkarten",
                    [&] { print(Kind::FourPostcards, fourSurface); }, "inturn/print/einzeln",
                    [&] { print(Kind::SingleSheet, singleSurface); }, 3.0);
            }
            table->recordBytes("inturn/print/postkarten", QFileInfo(four).size());
            table->recordBytes("inturn/print/einzeln", QFileInfo(single).size());
        })
        ->Iterations(1)
        ->Repetitions(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    table.addSizeRatio(
        "Print document 128 × 2000 cells, four postcards against the single sheet, PDF (size)",
        "inturn/print/postkarten", "inturn/print/einzeln", 1.05);
    table.addTimeRatio(
        "Print document 128 × 2000 cells, four postcards against the single sheet, PDF (time, "
        "in turn)",
        "inturn/print/postkarten", "inturn/print/einzeln", 1.1);

    // One row that never ends (rowBytes 0) with one inked byte: the print of a 1 GiB sparse
    // file costs what that of 1 KiB does, for nothing past the page is walked.
    const QString rowHuge = files.write(QStringLiteral("zeile0-1g.sty"), 0, std::int64_t{1} << 30,
                                        BenchFiles::Content::OneInkedByte);
    const QString rowSmall =
        files.write(QStringLiteral("zeile0-1k.sty"), 0, 1024, BenchFiles::Content::OneInkedByte);
    // The benchmarks and rows above are registered by now and stay so when this returns false.
    if (rowHuge.isEmpty() || rowSmall.isEmpty()) {
        return false;
    }
    // The PDF is named after the input file, so the two prints do not overwrite each other's.
    // Making the surface is part of the timed work, for both sizes alike.
    const auto registerRowPrint = [&](const char* name, const QString& file) {
        const QString pdf = files.path(QStringLiteral("druck-%1.pdf").arg(file));
        benchmark::RegisterBenchmark(name,
                                     [path = files.path(file), pdf](benchmark::State& state) {
                                         for (auto _ : state) {
                                             if (!printOnce(path, 0, Kind::SingleSheet, pdf)) {
                                                 state.SkipWithError("the print failed");
                                                 break;
                                             }
                                         }
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    registerRowPrint("print/zeile0-1g", rowHuge);
    registerRowPrint("print/zeile0-1k", rowSmall);
    table.addTimeRatio(
        "Print of a 1 GiB sparse .sty rowBytes 0 with one inked byte, single sheet, PDF, "
        "against the same of 1 KiB",
        "print/zeile0-1g", "print/zeile0-1k", 2.0);
    return true;
}

// The paths are passed in the file system's encoding, after the mode and the row count. The order
// of the fields must match what printOnceFromFlag takes apart.
std::optional<long> PrintBenchmarks::peakOfPrint(const char* mode, const QString& path, int rows,
                                                 const QString& pdfPath) {
    return PeakMemory::ofChild(kPrintFlag + std::string(mode) + ':' + std::to_string(rows) + ':' +
                               QFile::encodeName(pdfPath).toStdString() + ':' +
                               QFile::encodeName(path).toStdString());
}

// Splits at the first three colons and leaves the rest to the path.
// "boundFourUp:1048576:p.pdf:a:b.dov" gives 1048576 rows, the PDF "p.pdf" and the grid "a:b.dov".
// Returns 0 when the print was done and 1 otherwise, also for a value with fewer than three
// colons.
int PrintBenchmarks::printOnceFromFlag(const QString& value) {
    // Neither the rows nor the PDF's path (a temporary folder) hold a colon; the grid's path
    // may.
    const qsizetype modeEnd = value.indexOf(':');
    const qsizetype first = value.indexOf(':', modeEnd + 1);
    const qsizetype second = value.indexOf(':', first + 1);
    if (modeEnd < 0 || first < 0 || second < 0) {
        return 1;
    }
    const QString mode = value.left(modeEnd);
    const int rows = value.mid(modeEnd + 1, first - modeEnd - 1).toInt();
    const QString pdfPath = value.mid(first + 1, second - first - 1);
    const QString path = value.mid(second + 1);
    // The mode's ending selects the kind and its beginning the way to print, so "boundFourUp"
    // counts for both. Modes without that ending print a single sheet.
    const auto kind =
        mode.endsWith(QLatin1String("FourUp")) ? PrintKind::FourPostcards : PrintKind::SingleSheet;
    if (mode.startsWith(QLatin1String("bound"))) {
        return printToItsEnd(path, rows, kind, pdfPath, mode == QLatin1String("boundMadeUpBold"))
                   ? 0
                   : 1;
    }
    const bool letters = mode == QLatin1String("drawText");
    const bool glyphRows = mode == QLatin1String("glyphRows");
    const bool done = letters || glyphRows
                          ? drawLetterByLetter(path, rows, kind, pdfPath, glyphRows)
                          : printOnce(path, rows, kind, pdfPath);
    return done ? 0 : 1;
}

// A print can fail in two ways: with a problem in place of an outcome, or with an outcome other
// than a saved PDF. Both give a text, and only a saved PDF gives nullopt.
std::optional<std::string> PrintBenchmarks::printFailure(
    const Result<PrinterSurface::Outcome, PrintProblem>& result, const PrintPicture& picture) {
    if (!result) {
        return PrintMessages::message(result.error(), picture.file.selectedPath).toStdString();
    }
    if (result.value().status != PrinterSurface::Outcome::Status::SavedAsPdf) {
        return PrintMessages::outcome(result.value()).toStdString();
    }
    return std::nullopt;
}
