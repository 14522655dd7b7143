#include "printbenchmarks.h"

#include "benchfiles.h"
#include "figuretable.h"
#include "printing/printrequest.h"
#include "printing/qtprintersurface.h"
#include "viewer/windowstate.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Kind = PrintCommand::Kind;

const QString kPattern = QStringLiteral("Bildbetrachter");
const QString kFamily = QStringLiteral("DejaVu Sans");
constexpr double kPoints = 4;

PrintRequest request() {
    return {kPattern, kFamily, QString::number(kPoints), QStringLiteral("normal")};
}

WindowState stateFor(const QString& path, std::int64_t rows) {
    WindowState state;
    state.selectedPath = path;
    // The preview's row estimate: E = imageExtent, so every row lies on the page.
    state.imageExtent = rows;
    return state;
}

// The data bytes of a RecordRows file, 16 to a row.
std::vector<std::uint8_t> dataBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray all = file.readAll();
    return std::vector<std::uint8_t>(all.begin() + std::min<qsizetype>(16, all.size()), all.end());
}

void ours(benchmark::State& state, QString path, Kind kind, QString pdfPath, FigureTable* table,
          std::string name) {
    QtPrinterSurface printer(QtPrinterSurface::Destination::pdfFile(pdfPath));
    const WindowState window = stateFor(path, PrintBenchmarks::kRows);
    for (auto _ : state) {
        const auto outcome = PrintCommand::run(kind, request(), window, printer);
        if (outcome.status != PrinterSurface::Outcome::Status::SavedAsPdf) {
            state.SkipWithError(outcome.message.toStdString().c_str());
            break;
        }
    }
    table->recordBytes(name, QFileInfo(pdfPath).size());
}

// One drawText per inked dot, each letter at its cell's place: what a print costs without
// gathering a row's letters.
void baseline(benchmark::State& state, QString path, Kind kind, QString pdfPath, FigureTable* table,
              std::string name) {
    // The same page, resolution and printable area as the surface's printer.
    QtPrinterSurface surface(QtPrinterSurface::Destination::pdfFile(pdfPath));
    QPrinter& printer = surface.printer();
    const QSizeF area =
        printer.pageLayout().paintRect(QPageLayout::Inch).size() * printer.resolution();
    const bool four = kind == Kind::FourPostcards;
    const double extent = (four ? 2.0 : 1.0) * PrintBenchmarks::kRows;
    const double unitX = area.width() / extent;
    const double unitY = area.height() / (extent + 2);
    const std::int64_t copyOffset = four ? PrintBenchmarks::kRows : 0;
    const std::vector<std::uint8_t> bytes = dataBytes(path);
    std::vector<QString> letters;
    for (const QChar c : kPattern) {
        letters.emplace_back(c);
    }
    QFont font(kFamily);
    font.setPointSizeF(kPoints);

    for (auto _ : state) {
        QPdfWriter writer(pdfPath);
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        writer.setCreator(QStringLiteral("Bildbetrachter"));
        QPainter painter(&writer);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const double ascent = QFontMetricsF(font, &writer).ascent();
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto row = static_cast<std::int64_t>(i / 16);
            for (int bit = 7; bit >= 0; --bit) {
                if (((bytes[i] >> bit) & 1) == 0) {
                    continue;
                }
                const std::int64_t col = static_cast<std::int64_t>(i % 16) * 8 + (7 - bit) + 1;
                const QString& letter = letters[static_cast<std::size_t>(col - 1) % letters.size()];
                const int copies = four ? 4 : 1;
                for (int copy = 0; copy < copies; ++copy) {
                    const std::int64_t x = col + (copy % 2) * copyOffset;
                    const std::int64_t y = row + (copy / 2) * copyOffset;
                    painter.drawText(QPointF(x * unitX, y * unitY + ascent), letter);
                }
            }
        }
        painter.end();
    }
    table->recordBytes(name, QFileInfo(pdfPath).size());
}

}  // namespace

QString PrintBenchmarks::writeGrid(const BenchFiles& files, int rows) {
    return files.write(QStringLiteral("raster%1.dov").arg(rows), 16, 16 + std::int64_t{rows} * 16,
                       BenchFiles::Content::HalfInked);
}

bool PrintBenchmarks::printOnce(const QString& path, std::int64_t rows, Kind kind,
                                const QString& pdfPath) {
    QtPrinterSurface printer(QtPrinterSurface::Destination::pdfFile(pdfPath));
    const auto outcome = PrintCommand::run(kind, request(), stateFor(path, rows), printer);
    if (outcome.status != PrinterSurface::Outcome::Status::SavedAsPdf) {
        std::fprintf(stderr, "%s\n", outcome.message.toLocal8Bit().constData());
        return false;
    }
    return true;
}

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
        table.addTimeRatio(label + " (time)", oursName, baselineName, 0.2);
        table.addSizeRatio(label + " (size)", oursName, baselineName, 0.5);
    }
    return true;
}
