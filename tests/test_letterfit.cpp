// Whether the letters fit their cells, and the largest size of the list that would.

#include "printing/letterfit.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testcases::PrintTo;

// ---------------------------------------------------------------------------------------------
// What a preview tells: the letters against their cells.

TEST(LetterFitCell, isThePrintableAreaOverTheScale) {
    EXPECT_EQ(LetterFit::cellSize(QSizeF(979.2, 1242), 136), QSizeF(7.2, 9));
    EXPECT_EQ(LetterFit::cellSize(QSizeF(544, 548), 272), QSizeF(2, 2));
    EXPECT_EQ(LetterFit::cellSize(QSizeF(544, 548), 0), QSizeF());
}

/// Letters whose ink spans `across` × `down` points per point of size, as an outline font's do.
LetterFit::Span inkPerPoint(double across, double down) {
    return [=](double points) { return QSizeF(across * points, down * points); };
}

struct FitSizeCase {
    const char* name;
    QSizeF cell;
    double letterPoints;
    LetterFit::Span span;
    bool overlaps;
    std::optional<double> largestFitting;
};

class LetterFitSizes : public testing::TestWithParam<FitSizeCase> {};

TEST_P(LetterFitSizes, tellsWhetherTheLettersFitAndWhichSizeWould) {
    const FitSizeCase& c = GetParam();
    const LetterFit fit(c.cell, c.letterPoints, c.span);
    EXPECT_FALSE(fit.blank());
    EXPECT_EQ(fit.overlaps(), c.overlaps);
    EXPECT_EQ(fit.largestFitting(), c.largestFitting);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, LetterFitSizes,
    testing::Values(
        // Ink 0.6 × 1.2 of the size: 6 points high fit 5 points, 4.2 wide would fit 7.
        FitSizeCase{"theHeightDecides", {4.2, 6}, 10, inkPerPoint(0.6, 1.2), true, 5.0},
        // 2.1 wide fit 3.5 points; 30 high would fit 25.
        FitSizeCase{"theWidthDecides", {2.1, 30}, 10, inkPerPoint(0.6, 1.2), true, 3.5},
        // Ink that just meets its neighbour's does not run into it.
        FitSizeCase{"fitsExactly", {6, 12}, 10, inkPerPoint(0.6, 1.2), false, 10.0},
        FitSizeCase{
            "smallLettersFitALargerSizeToo", {20, 30}, 6.5, inkPerPoint(0.6, 1.2), false, 25.0},
        // 0.2 points fit letters of a third of a point, less than the smallest step.
        FitSizeCase{"notEvenHalfAPoint", {0.2, 0.2}, 6, inkPerPoint(0.6, 1.2), true, std::nullopt},
        // A font whose small sizes are rounded up to whole points, as hinting does: 3.4 points
        // fit 3 points, not 3.5 (drawn as 4).
        FitSizeCase{"sizesThatDoNotGrowInStep",
                    {3.4, 100},
                    10,
                    [](double points) { return QSizeF(std::ceil(points), std::ceil(points)); },
                    true,
                    3.0},
        // Small sizes drawn a fifth wider than large ones let on: 3.4 points fit 2.5, not the
        // 3.0 the large sizes promise.
        FitSizeCase{"smallSizesWiderThanTheLargeOnes",
                    {3.4, 100},
                    10,
                    [](double points) {
                        const double ink = points < 50 ? points * 1.2 : points;
                        return QSizeF(ink, ink);
                    },
                    true,
                    2.5},
        // And narrower: 3.4 points fit 4.0 (3.2 wide), not 4.5 (3.6).
        FitSizeCase{"smallSizesNarrowerThanTheLargeOnes",
                    {3.4, 100},
                    10,
                    [](double points) {
                        const double ink = points < 50 ? points * 0.8 : points;
                        return QSizeF(ink, ink);
                    },
                    true,
                    4.0},
        // Never beyond the largest size a print takes.
        FitSizeCase{
            "atMostTheLargestPrintedSize", {1e6, 1e6}, 10, inkPerPoint(0.6, 1.2), false, 1638.0}),
    testcases::caseName);

TEST(LetterFitSizes, lettersThatDrawNothingLeaveThePageBlank) {
    const LetterFit fit({4, 6}, 10, [](double) { return QSizeF(); });
    EXPECT_TRUE(fit.blank());
    EXPECT_FALSE(fit.overlaps());
    EXPECT_EQ(fit.largestFitting(), std::nullopt);
}

}  // namespace
