/*
 * Checks that an imported picture keeps its proportions on paper by printing it and measuring the
 * result. Each case makes an all-black picture, imports it, saves the import, prints the saved
 * file to a PDF and reads the letter positions back with Poppler. One surface serves the whole
 * way: its page layout is set first, because the printable area that layout leaves goes into the
 * import settings and the print then uses the same page.
 */
#include "format/picturefile.h"
#include "imaging/imageimport.h"
#include "imaging/printedproportions.h"
#include "messages/printmessages.h"
#include "output/qtprintersurface.h"
#include "printing/printcommand.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/printers.h"

#include <poppler-qt6.h>

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace {

struct SheetCase {
    const char* kind;
    int width;
    QSize source;
    bool keepAspect;
    // True where the printed height must match the source's ratio to within one cell, false where
    // it must clearly miss it.
    bool agrees;
    const char* name;
};

// The bounding box of the grid's letters on the printed page, in points: from the corners of
// the first and the last cell across and down, each cell as wide and as tall as the letters'
// own spacing.
struct Inked {
    double width = 0;
    double height = 0;
    double cellWidth = 0;
    double cellHeight = 0;
};

// Failures are recorded with ADD_FAILURE because gtest's ASSERT macros need a function returning
// void. The caller then goes on with a box of zeros, but the test already counts as failed.
Inked inkedBox(const QString& pdf, double gridLeft) {
    Inked inked;
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
    if (!document || document->numPages() < 1) {
        ADD_FAILURE() << "no readable PDF";
        return inked;
    }
    std::unique_ptr<Poppler::Page> page = document->page(0);
    std::set<long long> lefts;
    std::set<long long> tops;
    for (const auto& box : page->textList()) {
        for (int i = 0; i < box->text().size(); ++i) {
            const QRectF letter = box->charBoundingBox(i);
            // The caption stands at column 0, left of the grid.
            if (letter.left() < gridLeft) {
                continue;
            }
            // Positions are kept as whole hundredths of a point, so letters of one column collapse
            // to a single entry despite tiny floating-point differences. The set's size is then
            // the number of columns, and likewise of rows for the tops.
            lefts.insert(std::llround(letter.left() * 100));
            tops.insert(std::llround(letter.top() * 100));
        }
    }
    // The spacing below divides by the number of gaps, so there must be at least two columns and
    // two rows.
    if (lefts.size() < 2 || tops.size() < 2) {
        ADD_FAILURE() << "too few letters";
        return inked;
    }
    const double across = (*lefts.rbegin() - *lefts.begin()) / 100.0;
    const double down = (*tops.rbegin() - *tops.begin()) / 100.0;
    // Lefts of 20, 22 and 24 points give 4 across over two gaps, a cell of 2 and a width of 6.
    // This holds only if no column or row between the first and the last is empty.
    inked.cellWidth = across / double(lefts.size() - 1);
    inked.cellHeight = down / double(tops.size() - 1);
    inked.width = across + inked.cellWidth;
    inked.height = down + inked.cellHeight;
    return inked;
}

class SquareOnASheet : public ::testing::TestWithParam<SheetCase> {};

TEST_P(SquareOnASheet, printsAsWideAsTallWithinACell) {
    const SheetCase& c = GetParam();
    FixtureFolder folder;
    QImage image(c.source, QImage::Format_RGB32);
    // A uniform black picture leaves no light area that could open gaps in the grid, which the
    // spacing in inkedBox relies on.
    image.fill(Qt::black);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    const QString source = folder.write(QStringLiteral("quadrat.png"), png);

    const QString pdf = folder.filePath(QStringLiteral("druck.pdf"));
    QtPrinterSurface surface(QtPrinterSurface::Destination::pdfFile(pdf));
    surface.printer().setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                QMarginsF(10, 10, 10, 10), QPageLayout::Point));
    // A4 is 595 × 842 points, so margins of 10 leave 575 × 822.
    const QRectF area = surface.printer().pageLayout().paintRect(QPageLayout::Point);

    auto import = ImageImport::open(source);
    ASSERT_TRUE(import);
    ImportSettings settings;
    settings.kind = QString::fromLatin1(c.kind);
    settings.width = c.width;
    settings.keepPrintedAspect = c.keepAspect;
    settings.printableArea = area.size();
    ASSERT_FALSE(import.value().update(settings));
    const auto saved = import.value().save(import.value().proposedPath(folder.path()));
    ASSERT_TRUE(saved);

    const PrintRequest request{QStringLiteral("Q"), QStringLiteral("DejaVu Sans Mono"),
                               QStringLiteral("3"), QStringLiteral("normal")};
    const auto result = PrintCommand::run(
        PrintKind::SingleSheet, request, {PictureFile::fromPath(saved.value()), 0}, false, surface);
    ASSERT_TRUE(result);
    ASSERT_EQ(result.value().status, PrinterSurface::Outcome::Status::SavedAsPdf)
        << PrintMessages::outcome(result.value()).toStdString();

    // Column 1 begins one cell right of the area's edge; the caption at column 0.
    const Inked inked = inkedBox(pdf, area.left() + 0.5 * area.width() / 300.0);
    // The grid holds whole cells only, so the printed box can miss the exact ratio by a fraction
    // of a cell; the longer side of a cell is the allowance.
    const double cell = std::max(inked.cellWidth, inked.cellHeight);
    const double sourceRatio = double(c.source.height()) / double(c.source.width());
    if (c.agrees) {
        EXPECT_NEAR(inked.height, inked.width * sourceRatio, cell)
            << "width " << inked.width << " height " << inked.height;
    } else {
        EXPECT_GT(std::abs(inked.height - inked.width * sourceRatio), 5 * cell)
            << "width " << inked.width << " height " << inked.height;
    }
}

// The 100 × 300 source has a ratio of 3, so its print must be three times as tall as wide. The
// last case differs from the first only in keepAspect and must miss the square by more than five
// cells, which shows that the setting makes the difference.
INSTANTIATE_TEST_SUITE_P(
    Sheets, SquareOnASheet,
    ::testing::Values(SheetCase{"sty", 64, {200, 200}, true, true, "flowingSquare"},
                      SheetCase{"dov", 128, {300, 300}, true, true, "recordSquare"},
                      SheetCase{"sty", 48, {100, 300}, true, true, "tallFlowing"},
                      SheetCase{"sty", 64, {200, 200}, false, false, "squareDotsDistort"}),
    testcases::caseName);

}  // namespace
