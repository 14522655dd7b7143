/*
 * Sets the cost of a poster of 3 × 4 sheets against single sheets of the same picture. registerAll
 * writes the picture and registers two benchmarks and the row of their ratio; addMemoryRow needs
 * that picture in place and prints in processes of their own, which come back in through
 * printOnceFromFlag. Both ways end in printPoster or printSheet, so time and memory are taken of
 * the same work. These two return a reason on failure and nothing on success.
 */
#include "posterbenchmarks.h"

#include "benchfiles.h"
#include "figuretable.h"
#include "messages/printmessages.h"
#include "output/qtprintersurface.h"
#include "peakmemory.h"
#include "printbenchmarks.h"
#include "printing/printcommand.h"
#include "printing/printreport.h"
#include "printing/printrequest.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

/// The print figures' values: the letters are those of the 128 × 2000 grid's prints.
PrintRequest request() {
    return {QStringLiteral("Bildbetrachter"), QStringLiteral("DejaVu Sans"), QStringLiteral("4"),
            QStringLiteral("normal")};
}

PrintPicture pictureFor(const QString& path) {
    // The preview's row estimate of a FlowingRows file does not change its page; the print
    // measures the picture itself.
    return {PictureFile::fromPath(path), 0};
}

/// The poster of the picture at `path` on `printer`; empty when it is a complete PDF of 3 × 4
/// sheets.
std::optional<std::string> printPoster(const QString& path, QtPrinterSurface& printer) {
    const PrintPicture picture = pictureFor(path);
    PosterRequest poster;
    poster.across = PosterBenchmarks::kAcross;
    poster.label = PrintMessages::posterSheet;
    PrintReport report;
    const auto result =
        PrintCommand::runPoster(poster, request(), picture, false, printer, {}, &report);
    if (auto why = PrintBenchmarks::printFailure(result, picture)) {
        return why;
    }
    // A poster of another shape would print just as well but no longer compare with twelve sheets.
    // The sheets down follow from the picture, so a change to kRowBytes or kRows can end here.
    if (report.sheetsAcross != PosterBenchmarks::kAcross ||
        report.sheetsDown != PosterBenchmarks::kDown) {
        return "the poster has " + std::to_string(report.sheetsAcross) + " × " +
               std::to_string(report.sheetsDown) + " sheets, not 3 × 4";
    }
    return std::nullopt;
}

std::optional<std::string> printSheet(const QString& path, QtPrinterSurface& printer) {
    const PrintPicture picture = pictureFor(path);
    return PrintBenchmarks::printFailure(
        PrintCommand::run(PrintKind::SingleSheet, request(), picture, false, printer), picture);
}

constexpr const char* kPosterName = "poster/3x4";
constexpr const char* kSheetsName = "baseline/poster-single-sheet-12x";

QString pictureName() {
    return QStringLiteral("plakat.sty");
}

}  // namespace

bool PosterBenchmarks::alone() {
    return qEnvironmentVariable("BB_BENCH_ONLY") == u"poster";
}

bool PosterBenchmarks::registerAll(const BenchFiles& files, FigureTable& table) {
    // 16 + 60 × 560 = 33616 bytes. A row of 60 bytes has 480 dots, which makes the 480 × 560 cells
    // named in the rows.
    const QString name = files.write(pictureName(), kRowBytes, 16 + std::int64_t{kRowBytes} * kRows,
                                     BenchFiles::Content::HalfInked);
    if (name.isEmpty()) {
        return false;
    }
    const QString path = files.path(name);
    // The surface is made once, as the window keeps one.
    benchmark::RegisterBenchmark(
        kPosterName,
        [path, pdf = files.path(QStringLiteral("plakat.pdf"))](benchmark::State& state) {
            // Made outside the timed loop, so its cost is not in the figure. The lambda holds
            // copies of both paths because it runs after registerAll has returned.
            QtPrinterSurface printer(QtPrinterSurface::Destination::pdfFile(pdf));
            for (auto _ : state) {
                if (const auto why = printPoster(path, printer)) {
                    // SkipWithError does not leave the loop by itself, so the break has to follow.
                    state.SkipWithError(why->c_str());
                    break;
                }
            }
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // Twelve single sheets of the same picture, one after the other: what the poster may cost
    // if no sheet costs more than the single sheet does.
    benchmark::RegisterBenchmark(
        kSheetsName,
        [path, pdf = files.path(QStringLiteral("plakat-blatt.pdf"))](benchmark::State& state) {
            QtPrinterSurface printer(QtPrinterSurface::Destination::pdfFile(pdf));
            for (auto _ : state) {
                // One iteration prints 3 × 4 = 12 sheets, so its time stands directly against that
                // of one poster.
                for (int sheet = 0; sheet < kAcross * kDown; ++sheet) {
                    if (const auto why = printSheet(path, printer)) {
                        state.SkipWithError(why->c_str());
                        // A break would leave just the inner loop and go on with the next
                        // iteration.
                        return;
                    }
                }
            }
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // The two names have to be those registered above, for the row finds its times by them. With
    // 20 ms for a single sheet the baseline is 240 ms, and a ratio of 1.1 is reached at 264 ms.
    table.addTimeRatio(
        "Poster of 3 × 4 sheets of a 480 × 560 half-inked .sty, PDF: poster time / (12 × its "
        "single sheet's time)",
        kPosterName, kSheetsName, 1.1);
    return true;
}

void PosterBenchmarks::addMemoryRow(const BenchFiles& files, FigureTable& table) {
    const QString path = files.path(pictureName());
    const auto peak = [&](const char* mode, const QString& pdf) {
        // Joins the parts in the order in which printOnceFromFlag splits them: mode, PDF, picture.
        return PeakMemory::ofChild(kPrintFlag + std::string(mode) + ':' +
                                   QFile::encodeName(files.path(pdf)).toStdString() + ':' +
                                   QFile::encodeName(path).toStdString());
    };
    const auto poster = peak("poster", QStringLiteral("speicher-plakat.pdf"));
    const auto sheet = peak("sheet", QStringLiteral("speicher-blatt.pdf"));
    // The allowance is a tenth of the single sheet's own peak: 5000 KiB for a sheet of 50000 KiB.
    // Without a figure for the sheet there is no allowance either, and the empty optional is not
    // read.
    table.addMemory(
        "Peak memory, poster of 3 × 4 sheets of a 480 × 560 half-inked .sty against its single "
        "sheet (target: + 10 %)",
        poster, sheet, sheet ? std::optional<long>(*sheet / 10) : std::nullopt);
}

int PosterBenchmarks::printOnceFromFlag(const QString& value) {
    // The PDF's path (a temporary folder) holds no colon; the picture's path may.
    const qsizetype modeEnd = value.indexOf(u':');
    const qsizetype pdfEnd = value.indexOf(u':', modeEnd + 1);
    // "sheet:/tmp/a.pdf:/tmp/b:c.sty" has its first two colons at 5 and 16; what follows the
    // second is the picture's path, with its own colon kept.
    if (modeEnd < 0 || pdfEnd < 0) {
        return 1;
    }
    const QString mode = value.left(modeEnd);
    const QString pdf = value.mid(modeEnd + 1, pdfEnd - modeEnd - 1);
    const QString path = value.mid(pdfEnd + 1);
    QtPrinterSurface printer(QtPrinterSurface::Destination::pdfFile(pdf));
    // A mode other than "poster" prints the single sheet.
    const auto why = mode == u"poster" ? printPoster(path, printer) : printSheet(path, printer);
    if (why) {
        std::fprintf(stderr, "%s\n", why->c_str());
        // A nonzero exit makes the measuring process fail too, so ofChild returns no figure for a
        // print that did not succeed.
        return 1;
    }
    return 0;
}
