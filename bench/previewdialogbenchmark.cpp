#include "previewdialogbenchmark.h"

#include "benchfiles.h"
#include "desktop/printpreview.h"
#include "figuretable.h"
#include "messages/printmessages.h"
#include "output/qtprintersurface.h"
#include "printbenchmarks.h"
#include "printing/printcommand.h"
#include "printing/printrequest.h"

#include <QCoreApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

namespace {

// The print benchmarks' grid and panel: 2000 records, half of their dots inked, in 4 points.
PrintRequest request() {
    return {QStringLiteral("Bildbetrachter"), QStringLiteral("DejaVu Sans"), QStringLiteral("4"),
            QStringLiteral("normal")};
}

PrintPicture pictureFor(const QString& path) {
    return {PictureFile::fromPath(path), PrintBenchmarks::kRows};
}

/// Why a print or a preview drew no page; empty where it did.
std::optional<std::string> failureOf(const Result<PrinterSurface::Outcome, PrintProblem>& result,
                                     const PrintPicture& picture) {
    if (!result) {
        return PrintMessages::message(result.error(), picture.file.selectedPath).toStdString();
    }
    if (result.value().status == PrinterSurface::Outcome::Status::Failed) {
        return PrintMessages::outcome(result.value()).toStdString();
    }
    return std::nullopt;
}

// What "Vorschau …" costs until the user sees the page: the dialog made on the printer's page,
// shown (which paints the page through the print), its view drawn, and closed again.
void openPreview(benchmark::State& state, QString path, PrintKind kind) {
    // Gives the dialog a printer with a page layout without needing a real one. It is made outside
    // the loop, so its cost is not in the figure.
    QtPrinterSurface real(QtPrinterSurface::Destination::pdfFile(path + QStringLiteral(".pdf")));
    const PrintPicture picture = pictureFor(path);
    for (auto _ : state) {
        // A new dialog for each iteration, as reusing one would leave out the cost of making it
        // and laying out its page.
        PrintPreview preview(kind, request(), picture, &real.printer(), nullptr, nullptr);
        preview.dialog().show();
        // show() only queues the painting; handling the events here brings the drawing of the view
        // into the timed part.
        QCoreApplication::processEvents();
        if (preview.problem()) {
            state.SkipWithError(PrintMessages::message(*preview.problem(), path).toUtf8().data());
            break;
        }
        // The grid has to give exactly one page. Without this check an empty preview would pass as
        // a very fast one.
        if (preview.dialog().findChild<QPrintPreviewWidget*>()->pageCount() != 1) {
            state.SkipWithError("the preview shows no page");
            break;
        }
        preview.dialog().close();
    }
}

// What zooming the opened preview to 400 % costs until the view shows the page sharp: the page
// drawn anew, the part in view at the view's resolution. Opening it is not timed.
void zoomPreview(benchmark::State& state, QString path, PrintKind kind) {
    QtPrinterSurface real(QtPrinterSurface::Destination::pdfFile(path + QStringLiteral(".pdf")));
    const PrintPicture picture = pictureFor(path);
    for (auto _ : state) {
        state.PauseTiming();
        PrintPreview preview(kind, request(), picture, &real.printer(), nullptr, nullptr);
        preview.dialog().show();
        QCoreApplication::processEvents();
        auto* widget = preview.dialog().findChild<QPrintPreviewWidget*>();
        state.ResumeTiming();
        widget->setZoomFactor(4);
        // Bounded: a preview that never draws anew is reported, not waited for.
        for (int round = 0; round < 1000 && preview.drawnDpi() <= PrintPreview::kPageDpi; ++round) {
            QCoreApplication::processEvents();
        }
        // Until the view has shown the new page.
        QCoreApplication::processEvents();
        state.PauseTiming();
        const bool sharp = preview.drawnDpi() > PrintPreview::kPageDpi;
        preview.dialog().close();
        state.ResumeTiming();
        if (!sharp) {
            state.SkipWithError("the preview was not drawn anew at 400 %");
            break;
        }
    }
}

// The same print written as the PDF "Drucken" writes without a printer.
void writePdf(benchmark::State& state, QString path, PrintKind kind, QString pdfPath) {
    // One surface serves all iterations, so the loop times the print command and not the making of
    // the printer.
    QtPrinterSurface printer(QtPrinterSurface::Destination::pdfFile(pdfPath));
    const PrintPicture picture = pictureFor(path);
    for (auto _ : state) {
        if (const auto failure =
                failureOf(PrintCommand::run(kind, request(), picture, false, printer), picture)) {
            state.SkipWithError(failure->c_str());
            break;
        }
    }
}

}  // namespace

bool PreviewDialogBenchmark::registerAll(const BenchFiles& files, FigureTable& table) {
    const QString grid = PrintBenchmarks::writeGrid(files, PrintBenchmarks::kRows);
    if (grid.isEmpty()) {
        return false;
    }
    struct Print {
        PrintKind kind;
        const char* name;
        const char* label;
    };
    const Print prints[] = {
        {PrintKind::SingleSheet, "einzeln", "single sheet"},
        {PrintKind::FourPostcards, "postkarten", "four postcards"},
    };
    for (const Print& print : prints) {
        const std::string previewName = std::string("preview/dialog-") + print.name;
        const std::string baselineName = std::string("baseline/pdf-") + print.name;
        benchmark::RegisterBenchmark(
            baselineName.c_str(), writePdf, files.path(grid), print.kind,
            files.path(
                QStringLiteral("vorschau-basis-%1.pdf").arg(QString::fromLatin1(print.name))))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(previewName.c_str(), openPreview, files.path(grid), print.kind)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        table.addTimeRatio(std::string("Print preview opened, 128 × 2000 cells, half inked, ") +
                               print.label + ", against writing its PDF",
                           previewName, baselineName, kMaxRatio);
    }
    // Zoomed: the single sheet, whose cells are the larger, against opening it at fit-page.
    benchmark::RegisterBenchmark("preview/zoom400-einzeln", zoomPreview, files.path(grid),
                                 PrintKind::SingleSheet)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    table.addTimeRatio(
        "Print preview zoomed to 400 %, drawn anew sharp, single sheet, against "
        "opening it at fit-page zoom",
        "preview/zoom400-einzeln", "preview/dialog-einzeln", kMaxZoomRatio);
    return true;
}
