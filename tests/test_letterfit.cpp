// Whether the letters fit their cells, and the largest size of the list that would.

#include "printing/letterfit.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

// ---------------------------------------------------------------------------------------------
// What a preview tells: the letters against their cells.

const QStringList kSizeList = {"6,0", "6,5", "7,0", "7,5", "8,0", "9,0", "10",
                               "11",  "12",  "14",  "16",  "18",  "20",  "25"};

TEST(LetterFitCell, isThePrintableAreaOverTheScale) {
    EXPECT_EQ(LetterFit::cellSize(QSizeF(979.2, 1242), 136), QSizeF(7.2, 9));
    EXPECT_EQ(LetterFit::cellSize(QSizeF(544, 548), 272), QSizeF(2, 2));
    EXPECT_EQ(LetterFit::cellSize(QSizeF(544, 548), 0), QSizeF());
}

struct FitSizeCase {
    const char* name;
    QSizeF cell;
    double letterPoints;
    bool overlaps;
    std::optional<QString> largestFitting;
};

class LetterFitSizes : public testing::TestWithParam<FitSizeCase> {};

TEST_P(LetterFitSizes, tellsWhetherTheLettersFitAndWhichSizeWould) {
    const FitSizeCase& c = GetParam();
    const LetterFit fit(c.cell, c.letterPoints, kSizeList);
    EXPECT_EQ(fit.overlaps(), c.overlaps);
    EXPECT_EQ(fit.largestFitting(), c.largestFitting);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, LetterFitSizes,
    testing::Values(
        // The comma of the list reads as a decimal point: 7,0 fits 7.2 points, 7,5 does not.
        FitSizeCase{"tooLargeForNarrowCells", {7.2, 9}, 10, true, "7,0"},
        FitSizeCase{"theShorterSideCounts", {9, 7.2}, 10, true, "7,0"},
        FitSizeCase{"noSizeFits", {4.2, 5.9}, 10, true, std::nullopt},
        FitSizeCase{"fitsExactly", {10, 12}, 10, false, "10"},
        FitSizeCase{"smallLettersFit", {20, 30}, 6.5, false, "20"},
        FitSizeCase{"halfPoint", {6.5, 6.5}, 6.5, false, "6,5"}));

}  // namespace
