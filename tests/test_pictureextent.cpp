// How far a picture reaches: the rule from the last inked byte, and the measure from the file.

#include "format/textgraphicfile.h"
#include "printing/pictureextent.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using testcases::PrintTo;

QByteArray graphic(std::uint8_t rowBytes, const QByteArray& data) {
    return GraphicBytes::header(rowBytes) + data;
}

struct PictureExtentCase {
    const char* name;
    RowLayout layout;
    int rowBytes;
    std::int64_t lastInkedByte;
    std::int64_t rows;
    std::int64_t columns;
};

class PictureExtentRule : public testing::TestWithParam<PictureExtentCase> {};

TEST_P(PictureExtentRule, countsTheRowsToTheLastInkAndTheColumnsOfARow) {
    const PictureExtentCase& c = GetParam();
    const PictureExtent extent =
        PictureExtent::fromLastInkedByte(c.lastInkedByte, c.layout, c.rowBytes);
    EXPECT_EQ(extent.rows(), c.rows);
    EXPECT_EQ(extent.columns(), c.columns);
    EXPECT_EQ(extent.needed(), std::max(c.rows, c.columns));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PictureExtentRule,
    testing::Values(
        PictureExtentCase{"nothingInked", RowLayout::RecordRows, 16, -1, 0, 0},
        PictureExtentCase{"nothingInkedFlowing", RowLayout::FlowingRows, 3, -1, 0, 0},
        // 128 dots in columns 1 to 128 whatever rowBytes says.
        PictureExtentCase{"recordRowsFirstByte", RowLayout::RecordRows, 0, 0, 1, 129},
        PictureExtentCase{"recordRowsLastByteOfARecord", RowLayout::RecordRows, 3, 15, 1, 129},
        PictureExtentCase{"recordRowsNextRecord", RowLayout::RecordRows, 3, 16, 2, 129},
        PictureExtentCase{"flowingTwoHundredRows", RowLayout::FlowingRows, 16, 3199, 200, 129},
        PictureExtentCase{"flowingLastByteOfARow", RowLayout::FlowingRows, 3, 5, 2, 25},
        PictureExtentCase{"flowingNextRow", RowLayout::FlowingRows, 3, 6, 3, 25},
        // The one row never ends: no page is wide enough, and none is asked for.
        PictureExtentCase{"flowingRowBytes0", RowLayout::FlowingRows, 0, 1000, 1, 0},
        PictureExtentCase{"beyond32Bits", RowLayout::RecordRows, 16, std::int64_t{1} << 36,
                          (std::int64_t{1} << 32) + 1, 129}));

struct MeasureCase {
    const char* name;
    QByteArray bytes;
    RowLayout layout;
    std::int64_t rows;
};

class PictureExtentMeasure : public testing::TestWithParam<MeasureCase> {};

TEST_P(PictureExtentMeasure, readsTheDataAsTheWalkDoes) {
    const MeasureCase& c = GetParam();
    FixtureFolder folder;
    TextGraphicFile file;
    ASSERT_TRUE(file.open(QFile::encodeName(folder.write(QStringLiteral("a.dov"), c.bytes))));
    const auto extent = PictureExtent::measure(file, c.layout, c.bytes.isEmpty() ? 0 : c.bytes[0]);
    ASSERT_TRUE(extent.has_value());
    EXPECT_EQ(extent->rows(), c.rows);
    EXPECT_FALSE(file.readError().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Files, PictureExtentMeasure,
    testing::Values(
        // The header's own bytes are no ink.
        MeasureCase{"headerOnly", GraphicBytes::header(16), RowLayout::RecordRows, 0},
        MeasureCase{"empty", QByteArray(), RowLayout::RecordRows, 0},
        MeasureCase{"lastRecord", graphic(16, GraphicBytes::data(48, {{0, 1}, {40, 1}})),
                    RowLayout::RecordRows, 3},
        // A partial last record is read zero-filled, as the walk reads it.
        MeasureCase{"partialLastRecord", graphic(16, GraphicBytes::data(20, {{19, 0x10}})),
                    RowLayout::RecordRows, 2},
        MeasureCase{"flowing", graphic(3, GraphicBytes::data(32, {{0, 1}, {17, 1}})),
                    RowLayout::FlowingRows, 6},
        // Ink, then more written zeros than one read of the look from the end takes.
        MeasureCase{"inkThenLongZeros", graphic(16, GraphicBytes::data(200 << 10, {{5000, 4}})),
                    RowLayout::RecordRows, 313}));

TEST(PictureExtentMeasure, skipsAHoleInsteadOfReadingIt) {
    // 1 GiB of which only a record at the start holds data: walked record by record it took
    // 256 reports of 4 MiB each.
    FixtureFolder folder;
    const std::int64_t size = std::int64_t{1} << 30;
    const QString path = folder.writeSparse(QStringLiteral("a.dov"), size, GraphicBytes::header(16),
                                            {{0, 0x80}, {100, 0x01}});
    if (path.isEmpty()) {
        GTEST_SKIP() << "the file system holds no sparse file of 1 GiB";
    }
    TextGraphicFile file;
    ASSERT_TRUE(file.open(QFile::encodeName(path)));
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    const auto extent = PictureExtent::measure(file, RowLayout::RecordRows, 16,
                                               [&](std::int64_t done, std::int64_t total) {
                                                   reports.emplace_back(done, total);
                                                   return true;
                                               });
    ASSERT_TRUE(extent.has_value());
    EXPECT_EQ(extent->rows(), 100 / 16 + 1);
    EXPECT_EQ(extent->columns(), 129);
    EXPECT_LT(reports.size(), 32u);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().second, size / 16);
}

}  // namespace
