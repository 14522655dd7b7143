// The grid walk: its progress total (the records it will read, from the file's size and the
// page), and a row that never ends (FlowingRows, rowBytes 0), of which it prints what can land on
// the page and looks through the rest only for the reach of its ink, holes skipped.

#include "format/graphicrecord.h"
#include "format/rowlayout.h"
#include "format/textgraphicfile.h"
#include "printing/gridwalk.h"
#include "printing/patterntext.h"
#include "printing/printlayout.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/recordingprintersurface.h"
#include "support/sparsefile.h"

#include <QFile>

#include "support/printers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using testcases::PrintTo;
using Area = GridWalk::InkedArea;

constexpr std::int64_t MiB = std::int64_t{1} << 20;
// 64 MiB, nearly all of it a hole: walked to its end the print read all of it.
constexpr std::int64_t kFileSize = 64 * MiB;

struct Letter {
    double x;
    double y;
    QString text;
    bool operator==(const Letter&) const = default;
};

void PrintTo(const Letter& letter, std::ostream* out) {
    *out << "(" << letter.x << ", " << letter.y << ") " << letter.text.toStdString();
}

/// Keeps only the letters, where the pen stood, and counts the cells: a walk over millions of
/// blank cells stays small.
class LetterPrinter : public RecordingPrinterSurface {
public:
    void CurrentX(double x) override { at_.x = x; }
    void CurrentY(double y) override { at_.y = y; }
    void Print(const QString& text) override {
        ++cells;
        if (!text.isEmpty() && text != u" ") {
            letters.push_back({at_.x, at_.y, text});
        }
    }

    std::vector<Letter> letters;
    std::int64_t cells = 0;

private:
    Letter at_{0, 0, {}};
};

/// Bytes this process has read through read() and pread() so far.
std::optional<std::int64_t> bytesRead() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar: ")) {
            return line.mid(7).toLongLong();
        }
    }
    return std::nullopt;
}

struct RowCase {
    const char* name;
    PrintKind kind;
    /// Inked data bytes (0-based data positions) of a .sty with rowBytes 0 of kFileSize bytes.
    std::vector<std::pair<std::int64_t, std::uint8_t>> inked;
    /// The letters that land on the page: byte n's dots lie in columns 8n + 1 to 8n + 8.
    std::vector<Letter> letters;
    /// The box of every inked cell, as a walk to the end of the file finds it.
    std::optional<Area> area;
};

class GridWalkNeverEndingRow : public testing::TestWithParam<RowCase> {};

TEST_P(GridWalkNeverEndingRow, printsWhatLandsOnThePageAndSkipsTheRest) {
    const RowCase& c = GetParam();
    FixtureFolder folder;
    const QString path = folder.filePath(QStringLiteral("zeile.sty"));
    {
        SparseFile file(path);
        ASSERT_TRUE(file.write(0, GraphicBytes::header(0)));
        for (const auto& [at, value] : c.inked) {
            ASSERT_TRUE(file.write(GraphicRecord::kSize + at, QByteArray(1, char(value))));
        }
        ASSERT_TRUE(file.resize(kFileSize));
    }
    // imageExtent 6 and rowBytes 0: W = 8; the single sheet is 8 wide, the postcards' 16.
    const PrintLayout layout = PrintLayout::forKind(c.kind, 6, 1, 1);
    const PatternText pattern(QStringLiteral("Q"));
    LetterPrinter printer;
    TextGraphicFile file;
    ASSERT_TRUE(file.open(QFile::encodeName(path)));
    file.get(1);
    GridWalk walk(layout, RowLayout::FlowingRows, 1, pattern, printer);
    std::int64_t reports = 0;
    const std::optional<std::int64_t> readBefore = bytesRead();
    const GridWalk::End end = walk.run(file, [&](std::int64_t done, std::int64_t total) {
        EXPECT_LE(done, total);
        EXPECT_EQ(total, kFileSize / GraphicRecord::kSize);
        ++reports;
        return true;
    });
    const std::optional<std::int64_t> readAfter = bytesRead();
    EXPECT_EQ(end, GridWalk::End::Finished);
    EXPECT_FALSE(file.readError().has_value());
    EXPECT_EQ(printer.letters, c.letters);
    ASSERT_EQ(walk.inkedArea().has_value(), c.area.has_value());
    if (c.area) {
        EXPECT_EQ(walk.inkedArea()->left, c.area->left);
        EXPECT_EQ(walk.inkedArea()->top, c.area->top);
        EXPECT_EQ(walk.inkedArea()->right, c.area->right);
        EXPECT_EQ(walk.inkedArea()->bottom, c.area->bottom);
    }
    EXPECT_EQ(walk.row(), 0);
    // The page's cells and a few blocks; not the 64 MiB, nor a report every 256 records.
    EXPECT_LE(printer.cells, 4 * 128);
    EXPECT_LT(reports, 100);
    if (readBefore && readAfter) {
        EXPECT_LT(*readAfter - *readBefore, 4 * MiB);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, GridWalkNeverEndingRow,
    testing::Values(
        // The first record's 128 cells are printed (columns 1 to 128), as before: the walk
        // stops between records. Byte 5000's last dot stands in column 40008.
        RowCase{"inkOnAndPastThePage",
                PrintKind::SingleSheet,
                {{0, 0x80}, {5000, 0x01}},
                {{1, 0, QStringLiteral("Q")}},
                Area{1, 0, 40009, 1}},
        RowCase{"lastCellOfTheFirstRecord",
                PrintKind::SingleSheet,
                {{15, 0x01}},
                {{128, 0, QStringLiteral("Q")}},
                Area{128, 0, 129, 1}},
        // Nothing lands on the page; the box runs from byte 3000's first dot (column 24004)
        // to byte 7000's only one (column 56001).
        RowCase{"inkOnlyPastThePage",
                PrintKind::SingleSheet,
                {{3000, 0x18}, {7000, 0x80}},
                {},
                Area{24004, 0, 56002, 1}},
        RowCase{"inkNearTheEndOfTheFile",
                PrintKind::SingleSheet,
                {{kFileSize - GraphicRecord::kSize - 1, 0x40}},
                {},
                Area{8 * (kFileSize - 17) + 2, 0, 8 * (kFileSize - 17) + 3, 1}},
        RowCase{"noInk", PrintKind::SingleSheet, {}, {}, std::nullopt},
        // The postcards' copies lie 8 apart.
        RowCase{"fourPostcards",
                PrintKind::FourPostcards,
                {{0, 0x40}, {9000, 0x02}},
                {{2, 0, QStringLiteral("Q")},
                 {10, 0, QStringLiteral("Q")},
                 {2, 8, QStringLiteral("Q")},
                 {10, 8, QStringLiteral("Q")}},
                Area{2, 0, 72008, 1}}),
    testcases::caseName);

TEST(GridWalkNeverEndingRow, aCancelWhileLookingThroughTheRestStopsTheWalk) {
    FixtureFolder folder;
    const QString path = folder.filePath(QStringLiteral("zeile.sty"));
    {
        SparseFile file(path);
        ASSERT_TRUE(file.write(0, GraphicBytes::header(0)));
        // Written zeros past the page: the look from the end reads them, and reports.
        ASSERT_TRUE(file.writeZeros(GraphicRecord::kSize, 8 * MiB));
        ASSERT_TRUE(file.write(GraphicRecord::kSize + 2, QByteArray(1, '\x01')));
    }
    const PrintLayout layout = PrintLayout::forKind(PrintKind::SingleSheet, 6, 1, 1);
    const PatternText pattern(QStringLiteral("Q"));
    LetterPrinter printer;
    TextGraphicFile file;
    ASSERT_TRUE(file.open(QFile::encodeName(path)));
    file.get(1);
    GridWalk walk(layout, RowLayout::FlowingRows, 1, pattern, printer);
    int reports = 0;
    EXPECT_EQ(walk.run(file, [&](std::int64_t, std::int64_t) { return ++reports < 2; }),
              GridWalk::End::Cancelled);
    EXPECT_EQ(reports, 2);
}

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
