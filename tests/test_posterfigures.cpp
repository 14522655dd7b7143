#include "printing/posterfigures.h"
#include "printing/printreport.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/printers.h"
#include "support/recordingprintersurface.h"

#include <gtest/gtest.h>

#include <QSizeF>

#include <algorithm>
#include <cmath>

namespace {

using testcases::PrintTo;

constexpr double kPointsPerMillimetre = 72 / 25.4;

struct OverlapCase {
    const char* name;
    double millimetres;
    QSizeF cell;
    std::int64_t cells;
};

class PosterOverlapCells : public testing::TestWithParam<OverlapCase> {};

// Whole cells, rounded up, of the narrower side; never none.
TEST_P(PosterOverlapCells, areTheFewestThatSpanTheMillimetres) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(PosterFigures::overlapCells(c.millimetres, c.cell), c.cells);
}

INSTANTIATE_TEST_SUITE_P(Cases, PosterOverlapCells,
                         testing::Values(
                             // 10 mm are 28.35 points: 3.9985 cells of 7.0892 points.
                             OverlapCase{"justUnderFourCells", 10, {7.0892, 10.48}, 4},
                             OverlapCase{"exactlyOneCell", 10, {10 * kPointsPerMillimetre, 40}, 1},
                             OverlapCase{
                                 "exactlyThreeCells", 30, {10 * kPointsPerMillimetre, 40}, 3},
                             // 28.35 / 5 = 5.67: the lower side counts.
                             OverlapCase{"theNarrowerSide", 10, {20, 5}, 6},
                             OverlapCase{"noMillimetresStillOneCell", 0, {4, 6}, 1},
                             OverlapCase{"cellsLargerThanTheOverlap", 2, {40, 60}, 1}),
                         testcases::caseName);

// A picture of 129 cells across (column 0 for the caption) and 136 down, E = 136, on printable
// areas of 480 × 720 points.
const PosterRegion kRegion{{0, 0, 129, 136}, 136};
const QSizeF kArea{480, 720};

TEST(PosterFiguresAcross, oneSheetIsTheSingleSheet) {
    const auto figures = PosterFigures::forAcross(kRegion, kArea, 1, 10);
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->across(), 1);
    EXPECT_EQ(figures->down(), 1);
    EXPECT_EQ(figures->count(), 1);
    EXPECT_EQ(figures->overlapCells(), 0);
    // 480 / 136 by 720 / 138 points.
    EXPECT_NEAR(figures->cellPoints().width(), 3.52941, 1e-4);
    EXPECT_NEAR(figures->cellPoints().height(), 5.21739, 1e-4);
    // 129 and 136 of those cells, in centimetres.
    EXPECT_NEAR(figures->posterCentimetres().width(), 16.0618, 1e-3);
    EXPECT_NEAR(figures->posterCentimetres().height(), 25.0319, 1e-3);
    EXPECT_EQ(figures->request().across, 1);
}

// Two sheets across sharing one cell take 65 cells each, 7.09 points wide (the band takes a
// fiftieth on either side): 10 mm call for 4 of them. Sharing 4, a sheet takes 67 cells of
// 6.878 points, for which 10 mm are 4.12 cells: 5. Sharing 5 it still takes 67. Down, a sheet
// of 67 cells across holds 67 cells of its height (the single sheet's proportion 138 : 136):
// sharing 5, three rows of sheets cover 136.
TEST(PosterFiguresAcross, twoSheetsShareTheFewestCellsThatSpanTheOverlapAtTheirOwnSize) {
    const auto figures = PosterFigures::forAcross(kRegion, kArea, 2, 10);
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->across(), 2);
    EXPECT_EQ(figures->down(), 3);
    EXPECT_EQ(figures->count(), 6);
    EXPECT_EQ(figures->overlapCells(), 5);
    EXPECT_NEAR(figures->cellPoints().width(), 6.87761, 1e-4);
    EXPECT_NEAR(figures->cellPoints().height(), 10.16690, 1e-4);
    EXPECT_NEAR(figures->posterCentimetres().width(), 31.2989, 1e-3);
    EXPECT_NEAR(figures->posterCentimetres().height(), 48.7785, 1e-3);
    const PosterRequest request = figures->request();
    EXPECT_EQ(request.across, 2);
    EXPECT_EQ(request.overlapCells, 5);
}

TEST(PosterFiguresAcross, theOverlapAlwaysSpansTheMillimetres) {
    for (int across = 2; across <= PosterPlan::kMaxAcross; ++across) {
        for (const double millimetres : {1.0, 5.0, 10.0, 25.0}) {
            SCOPED_TRACE(testing::Message() << across << " across, " << millimetres << " mm");
            const auto figures = PosterFigures::forAcross(kRegion, kArea, across, millimetres);
            ASSERT_TRUE(figures);
            const QSizeF cell = figures->cellPoints();
            const double side = std::min(cell.width(), cell.height());
            EXPECT_GE(static_cast<double>(figures->overlapCells()) * side,
                      millimetres * kPointsPerMillimetre - 1e-9);
            // More sheets make larger cells, never smaller ones.
            const auto fewer = PosterFigures::forAcross(kRegion, kArea, across - 1, millimetres);
            ASSERT_TRUE(fewer);
            EXPECT_GT(cell.width(), fewer->cellPoints().width());
            EXPECT_NEAR(cell.height() / cell.width(),
                        fewer->cellPoints().height() / fewer->cellPoints().width(), 1e-9);
        }
    }
}

TEST(PosterFiguresAcross, refusesWhatCannotBeLaid) {
    EXPECT_FALSE(PosterFigures::forAcross(kRegion, kArea, 0, 10));
    EXPECT_FALSE(PosterFigures::forAcross(kRegion, kArea, PosterPlan::kMaxAcross + 1, 10));
    EXPECT_FALSE(PosterFigures::forAcross({{0, 0, 0, 0}, 136}, kArea, 2, 10));
    EXPECT_FALSE(PosterFigures::forAcross(kRegion, {}, 2, 10));
    // Eight sheets of 17 cells of 27 points: an overlap of a metre leaves none their own.
    EXPECT_FALSE(PosterFigures::forAcross(kRegion, kArea, 8, 1000));
}

/// Letters whose ink is 0.6 of their size across and 1.2 down.
QSizeF linearInk(double points) {
    return {0.6 * points, 1.2 * points};
}

bool fits(QSizeF ink, QSizeF cell) {
    return ink.width() <= cell.width() + 1e-6 && ink.height() <= cell.height() + 1e-6;
}

TEST(PosterFiguresLetters, takeTheFewestSheetsWhoseCellsTheLettersFit) {
    for (const double points : {4.0, 9.0, 14.0, 20.0, 30.0}) {
        SCOPED_TRACE(points);
        const auto figures = PosterFigures::forLetters(kRegion, kArea, 10, points, linearInk);
        ASSERT_TRUE(figures);
        EXPECT_TRUE(fits(linearInk(points), figures->cellPoints()));
        EXPECT_FALSE(figures->letters(points, linearInk).overlaps());
        if (figures->across() > 1) {
            const auto fewer = PosterFigures::forAcross(kRegion, kArea, figures->across() - 1, 10);
            ASSERT_TRUE(fewer);
            EXPECT_FALSE(fits(linearInk(points), fewer->cellPoints()));
        }
    }
    // 4 points fit the single sheet's cells (2.4 × 4.8 in 3.53 × 5.22); 9 need larger ones.
    EXPECT_EQ(PosterFigures::forLetters(kRegion, kArea, 10, 4, linearInk)->across(), 1);
    EXPECT_GT(PosterFigures::forLetters(kRegion, kArea, 10, 9, linearInk)->across(), 1);
}

TEST(PosterFiguresLetters, tooLargeForAnyPosterTakeTheWidest) {
    const auto figures = PosterFigures::forLetters(kRegion, kArea, 10, 200, linearInk);
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->across(), PosterPlan::kMaxAcross);
    EXPECT_TRUE(figures->letters(200, linearInk).overlaps());
}

TEST(PosterFiguresLetters, thatDrawNothingTakeTheSingleSheet) {
    const auto figures =
        PosterFigures::forLetters(kRegion, kArea, 10, 10, [](double) { return QSizeF(); });
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->count(), 1);
}

// ---------------------------------------------------------------------------------------------
// The region the print tiles, as a dialog finds it before the print.

/// `rows` record rows with one dot each, in column 5.
QByteArray columnFive(int rows) {
    QByteArray bytes(16 * rows, '\0');
    for (int r = 0; r < rows; ++r) {
        bytes[16 * r] = '\x08';
    }
    return bytes;
}

struct RegionCase {
    const char* name;
    QByteArray bytes;
    QString text;
    int across;
};

class PosterRegionOfThePrint : public testing::TestWithParam<RegionCase> {};

// Planned from the region found beforehand, a poster has the sheets the print then lays, and
// nothing of the planning reaches the printer.
TEST_P(PosterRegionOfThePrint, givesTheSheetsThePrintLays) {
    const RegionCase& c = GetParam();
    FixtureFolder folder;
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(QStringLiteral("bild.dov"), c.bytes)), 0};
    const PrintRequest request{c.text, QStringLiteral("DejaVu Sans"), QStringLiteral("8"),
                               QStringLiteral("normal")};
    RecordingPrinterSurface planning;
    const auto region = PrintCommand::posterRegion(request, picture, planning);
    ASSERT_TRUE(region);
    EXPECT_EQ(planning.calls().back(), QStringLiteral("KillDoc"));
    EXPECT_EQ(
        std::count(planning.calls().begin(), planning.calls().end(), QStringLiteral("EndDoc")), 0);
    for (const QString& call : planning.calls()) {
        EXPECT_FALSE(call.startsWith(u"Print") || call.startsWith(u"Line") ||
                     call.startsWith(u"NewPage"))
            << call.toStdString();
    }
    const auto plan =
        PosterPlan::plan(region.value().cells, region.value().pageExtent, c.across, 2);
    ASSERT_TRUE(plan);

    PosterRequest poster;
    poster.across = c.across;
    poster.overlapCells = 2;
    RecordingPrinterSurface printer;
    PrintReport report;
    ASSERT_TRUE(PrintCommand::runPoster(poster, request, picture, false, printer, {}, &report));
    EXPECT_EQ(report.pageExtent, region.value().pageExtent);
    EXPECT_EQ(report.sheetsAcross, plan->across());
    EXPECT_EQ(report.sheetsDown, plan->down());
    EXPECT_EQ(std::count(printer.calls().begin(), printer.calls().end(), QStringLiteral("NewPage")),
              plan->count() - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PosterRegionOfThePrint,
    testing::Values(
        // 300 rows of a dot in column 5: the region is narrow and long, captioned below.
        RegionCase{"narrowAndLong", GraphicBytes::header(16) + columnFive(300), QStringLiteral("X"),
                   2},
        RegionCase{"fullRowsCaptioned", GraphicBytes::header(16) + QByteArray(120 * 16, '\xFF'),
                   QStringLiteral("Hallo Welt"), 3},
        RegionCase{"twoDotsABytePlanWide", GraphicBytes::header(16) + QByteArray(200 * 16, '\x81'),
                   QStringLiteral("AB"), 4}),
    testcases::caseName);

}  // namespace
