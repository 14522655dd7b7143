// The grid walk's progress total: the records it will read, from the file's size and the page.

#include "printing/gridwalk.h"
#include "printing/patterntext.h"
#include "printing/printlayout.h"
#include "support/printers.h"
#include "support/recordingprintersurface.h"

#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

using Kind = PrintKind;

// ---------------------------------------------------------------------------------------------
// The progress total: the records the walk will read, from the file's size and the page.

struct EstimateCase {
    const char* name;
    Kind kind;
    RowLayout rowLayout;
    std::int64_t imageExtent;
    std::int64_t rowBytes;
    std::int64_t fileSize;
    std::int64_t records;
};

class GridWalkEstimate : public testing::TestWithParam<EstimateCase> {};

TEST_P(GridWalkEstimate, countsTheRecordsTheWalkReads) {
    const EstimateCase& c = GetParam();
    const PrintLayout layout = PrintLayout::forKind(c.kind, c.imageExtent, c.rowBytes + 1);
    const PatternText pattern(QStringLiteral("A"));
    RecordingPrinterSurface printer;
    const GridWalk walk(layout, c.rowLayout, c.rowBytes + 1, pattern, printer);
    EXPECT_EQ(walk.recordEstimate(c.fileSize), c.records);
    EXPECT_TRUE(printer.calls().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Estimates, GridWalkEstimate,
    testing::Values(
        // Records 2 to 11, and 12 past the end.
        EstimateCase{"fileEndsFirst", Kind::SingleSheet, RowLayout::RecordRows, 1000, 16, 11 * 16,
                     11},
        // E = 136: rows 0 to 136.
        EstimateCase{"pageEndsFirst", Kind::SingleSheet, RowLayout::RecordRows, 0, 16, 1000 * 16,
                     137},
        EstimateCase{"fourPostcardsPage", Kind::FourPostcards, RowLayout::RecordRows, 0, 16,
                     1000 * 16, 273},
        EstimateCase{"partialRecord", Kind::SingleSheet, RowLayout::RecordRows, 0, 16, 40, 2},
        EstimateCase{"shorterThanHeader", Kind::SingleSheet, RowLayout::RecordRows, 0, 16, 8, 0},
        // E = 16, 16 rows a record: records 2 and 3 reach row 32.
        EstimateCase{"flowingRowBytes1", Kind::SingleSheet, RowLayout::FlowingRows, 0, 1, 600 * 16,
                     2},
        // E = 32: 33 rows of 3 bytes are 99 bytes, begun in the 7th record.
        EstimateCase{"flowingRowBytes3", Kind::SingleSheet, RowLayout::FlowingRows, 0, 3, 600 * 16,
                     7},
        EstimateCase{"flowingRowBytes0HasNoPageLimit", Kind::SingleSheet, RowLayout::FlowingRows, 0,
                     0, 600 * 16, 600}));

}  // namespace
