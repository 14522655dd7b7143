/*
 * Checks how a picture is split over the sheets of a poster, first on the computed plan alone and
 * then on what a print run draws. The drawing tests print into a recording surface whose calls are
 * lines of text; pagesOf turns these back into pages with a scale, texts and lines. The main test
 * prints the same picture as a single sheet and as a poster and matches the letters by their
 * coordinates, since both use the same cell units. The last two tests follow the progress
 * callback, which cancels the run by returning false.
 */
#include "messages/printmessages.h"
#include "printing/posterplan.h"
#include "printing/printcommand.h"
#include "printing/printreport.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/printers.h"
#include "support/recordingprintersurface.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

using testcases::PrintTo;
using Calls = std::vector<QString>;

// ---------------------------------------------------------------------------------------------
// The plan alone.

TEST(PosterPlanGeometry, sheetsSpanTheRegionWithTheirOverlapAndKeepTheCellsShape) {
    // The cells are given as left, top, right and bottom. The height of 400 is about three times
    // what a single sheet spans, so even one sheet across needs several rows and the row checks
    // below have something to test.
    const PosterPlan::Cells region{0, 0, 129, 400};
    for (int across = 1; across <= PosterPlan::kMaxAcross; ++across) {
        SCOPED_TRACE(across);
        const auto plan = PosterPlan::plan(region, 136, across, 3);
        ASSERT_TRUE(plan);
        ASSERT_EQ(plan->across(), across);
        const PosterPlan::Sheet first = plan->sheet(0);
        const PosterPlan::Sheet last = plan->sheet(plan->count() - 1);
        EXPECT_EQ(first.cells.left, 0);
        EXPECT_EQ(first.cells.top, 0);
        EXPECT_EQ(last.cells.right, 129);
        EXPECT_EQ(last.cells.bottom, 400);
        for (int i = 0; i < plan->count(); ++i) {
            const PosterPlan::Sheet s = plan->sheet(i);
            // A unit of the sheet has the single sheet's proportion: E across to E + 2 down.
            EXPECT_NEAR((s.scale.y2 - s.scale.y1) / (s.scale.x2 - s.scale.x1), 138.0 / 136.0, 1e-9);
            // Its cells stay clear of the band, of a fiftieth of the sheet at least.
            EXPECT_GE(s.cells.left - s.scale.x1, (s.scale.x2 - s.scale.x1) / 50 - 1e-9);
            EXPECT_GE(s.scale.y2 - s.cells.bottom, (s.scale.y2 - s.scale.y1) / 50 - 1e-9);
            if (s.column > 1) {
                // The left neighbour ends three cells into this sheet.
                EXPECT_EQ(plan->sheet(i - 1).cells.right, s.cells.left + 3);
            }
            if (s.row > 1) {
                EXPECT_EQ(plan->sheet(i - across).cells.bottom, s.cells.top + 3);
            }
        }
    }
}

// A plan that cannot be laid comes back as an empty value. Zero and nine sheets across are
// refused, as is a region with no width.
TEST(PosterPlanGeometry, refusesWhatCannotBeLaid) {
    const PosterPlan::Cells region{0, 0, 129, 136};
    EXPECT_FALSE(PosterPlan::plan(region, 136, 0, 2));
    EXPECT_FALSE(PosterPlan::plan(region, 136, 9, 2));
    EXPECT_FALSE(PosterPlan::plan({0, 0, 0, 10}, 136, 2, 2));
    // Eight sheets sharing 129 cells each would each take only the shared ones.
    EXPECT_FALSE(PosterPlan::plan(region, 136, 8, 129));
    // Sharing one cell fewer than the 129 of the region's width leaves a sheet one cell to advance
    // by, which is enough. Together with the line above this pins the limit exactly.
    EXPECT_TRUE(PosterPlan::plan(region, 136, 8, 128));
    // Sheets of nearly the picture's height, sharing all but a cell, run past any wall.
    EXPECT_FALSE(PosterPlan::plan({0, 0, 129, 100000}, 136, 1, 128));
}

TEST(PosterPlanGeometry, forCellWidthTakesTheFewestSheetsWhoseCellsAreWideEnough) {
    const PosterPlan::Cells region{0, 0, 129, 136};
    // A cell of 1 point on the single sheet; 2 sheets across make a cell of 136 / (66 / 0.96).
    const auto two = PosterPlan::forCellWidth(region, 136, 2, 1.0, 1.9);
    // Two sheets sharing 2 cells need (129 + 2) / 2 = 65.5, so 66 cells each. These fill 0.96 of
    // the sheet's width, the rest being the two side bands, which makes the sheet 68.75 units wide
    // and a cell 136 / 68.75 = 1.98 points. That passes the wanted 1.9, while the single sheet's
    // 1.0 does not.
    ASSERT_TRUE(two);
    EXPECT_EQ(two->across(), 2);
    // No allowed number of sheets reaches 100 points a cell. The result is then the largest
    // poster, not an empty value.
    const auto eight = PosterPlan::forCellWidth(region, 136, 2, 1.0, 100.0);
    ASSERT_TRUE(eight);
    EXPECT_EQ(eight->across(), PosterPlan::kMaxAcross);
}

// ---------------------------------------------------------------------------------------------
// Posters at the recording printer.

struct Text {
    double x;
    double y;
    QString text;
};

struct Line {
    double x1, y1, x2, y2;
};

/// One page of the recorded document.
struct Page {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::vector<Text> texts;
    std::vector<Line> lines;
};

// Replays the recorded calls in order. The position is kept between calls and also across a
// NewPage, and a Print takes whatever position was set last; printing does not move it here. Calls
// with other prefixes are skipped, and texts of blanks alone are dropped so that they do not count
// as letters.
std::vector<Page> pagesOf(const Calls& calls) {
    // The first page is there from the start, because NewPage is recorded between pages: n of them
    // give n + 1 pages.
    std::vector<Page> pages(1);
    double x = 0;
    double y = 0;
    for (const QString& call : calls) {
        const QStringList parts = call.split(u' ');
        if (call == u"NewPage") {
            pages.emplace_back();
        } else if (call.startsWith(u"Scale ")) {
            pages.back().x1 = parts[1].toDouble();
            pages.back().y1 = parts[2].toDouble();
            pages.back().x2 = parts[3].toDouble();
            pages.back().y2 = parts[4].toDouble();
        } else if (call.startsWith(u"CurrentX ")) {
            x = parts[1].toDouble();
        } else if (call.startsWith(u"CurrentY ")) {
            y = parts[1].toDouble();
        } else if (call.startsWith(u"Print \"")) {
            // Cuts off the 7 characters before the text and the closing quote. For Print "ab", 10
            // characters long, this takes 2 characters from position 7.
            const QString text = call.mid(7, call.size() - 8);
            if (!text.trimmed().isEmpty()) {
                pages.back().texts.push_back({x, y, text});
            }
        } else if (call.startsWith(u"Line ")) {
            pages.back().lines.push_back({parts[1].toDouble(), parts[2].toDouble(),
                                          parts[3].toDouble(), parts[4].toDouble()});
        }
    }
    return pages;
}

bool isLabel(const QString& text) {
    return text.startsWith(u"Blatt ");
}

struct PosterCase {
    const char* name;
    const char* fileName;
    QByteArray picture;
    int across;
    int expectedDown;
};

class PosterAtTheRecorder : public testing::TestWithParam<PosterCase> {};

// A letter's width and height in scale units: it fills one cell, so its far edges are at x + 1 and
// y + 1.
constexpr double kLetterUnits = 1;
/// The recorder writes six digits.
constexpr double kRounding = 1e-3;

// Prints the picture twice, as a single sheet for reference and as a poster, and compares them
// cell by cell. First each page is checked by itself for its label, letters and marks; then the
// pages together, for letters that are missing or lie on sheets that are not neighbours.
TEST_P(PosterAtTheRecorder, printsEveryCellOfTheSheetWholeOnItsSheetsAndMarksOnlyTheBand) {
    const PosterCase& c = GetParam();
    FixtureFolder folder;
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(QString::fromLatin1(c.fileName), c.picture)), 0};
    const PrintRequest request{QStringLiteral("XYZ"), QStringLiteral("Arial"), QStringLiteral("7"),
                               QStringLiteral("normal")};
    RecordingPrinterSurface single;
    ASSERT_TRUE(PrintCommand::run(PrintKind::SingleSheet, request, picture, false, single));
    // Coordinates can be compared exactly as keys because both recordings write them as text in
    // the same way, so the same cell reads back as the same pair of numbers.
    std::map<std::pair<double, double>, QString> sheetLetters;
    const std::vector<Page> sheet = pagesOf(single.calls());
    for (const Text& t : sheet.front().texts) {
        if (t.text != request.rawText) {
            sheetLetters[{t.x, t.y}] = t.text;
        }
    }
    ASSERT_FALSE(sheetLetters.empty());

    PosterRequest poster;
    poster.across = c.across;
    poster.overlapCells = 2;
    poster.label = PrintMessages::posterSheet;
    RecordingPrinterSurface recorder;
    PrintReport report;
    const auto result =
        PrintCommand::runPoster(poster, request, picture, false, recorder, {}, &report);
    ASSERT_TRUE(result);
    EXPECT_EQ(recorder.calls().back(), QStringLiteral("EndDoc"));
    // One sheet across must draw exactly what the single sheet draws. The checks below look for
    // labels, marks and shared cells, so they apply from two sheets across.
    if (c.across == 1) {
        EXPECT_EQ(recorder.drawingCalls(), single.drawingCalls());
        return;
    }
    const std::vector<Page> pages = pagesOf(recorder.calls());
    EXPECT_EQ(report.sheetsAcross, c.across);
    EXPECT_EQ(report.sheetsDown, c.expectedDown);
    ASSERT_EQ(pages.size(), static_cast<std::size_t>(c.across * c.expectedDown));

    // For each letter's position, the indexes from 0 of the pages it was printed on. Cells in an
    // overlap collect several.
    std::map<std::pair<double, double>, std::vector<int>> seenOn;
    int captions = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(testing::Message() << "sheet " << p + 1);
        const Page& page = pages[p];
        // Pages follow row by row. With 2 across, page index 3 is row 3 / 2 + 1 = 2 and column 3 %
        // 2 + 1 = 2.
        const int row = static_cast<int>(p) / c.across + 1;
        const int column = static_cast<int>(p) % c.across + 1;
        const double bandX = (page.x2 - page.x1) / 50;
        const double bandY = (page.y2 - page.y1) / 50;
        int labels = 0;
        // Holds the smallest y of the letters, y growing downwards. It starts at the page's lower
        // edge so that a sheet without letters passes the check after the loop.
        double lowestLetterTop = page.y2;
        std::vector<Text> letters;
        for (const Text& t : page.texts) {
            if (isLabel(t.text)) {
                ++labels;
                EXPECT_EQ(t.text,
                          PrintMessages::posterSheet(static_cast<int>(p) + 1,
                                                     static_cast<int>(pages.size()), row, column));
                // In the top band, whole.
                EXPECT_GE(t.y, page.y1);
                EXPECT_LE(t.y + 0.8, page.y1 + bandY);
                continue;
            }
            if (t.text == request.rawText) {
                ++captions;
                EXPECT_EQ(row, c.expectedDown) << "the caption goes on the bottom row";
                continue;
            }
            letters.push_back(t);
            lowestLetterTop = std::min(lowestLetterTop, t.y);
            // Each letter is the single sheet's at the same cell, and wholly inside the sheet's
            // cells, off the band.
            const auto found = sheetLetters.find({t.x, t.y});
            ASSERT_NE(found, sheetLetters.end()) << t.x << ", " << t.y;
            EXPECT_EQ(found->second, t.text);
            EXPECT_GE(t.x, page.x1 + bandX - kRounding);
            EXPECT_LE(t.x + kLetterUnits, page.x2 - bandX + kRounding);
            EXPECT_GE(t.y, page.y1 + bandY - kRounding);
            EXPECT_LE(t.y + kLetterUnits, page.y2 - bandY + kRounding);
            seenOn[{t.x, t.y}].push_back(static_cast<int>(p));
        }
        EXPECT_EQ(labels, 1);
        EXPECT_GE(lowestLetterTop, page.y1 + bandY - kRounding);
        // The bounds start inverted, so the first letter sets them all. There is no upper bound
        // because the marks belong below and beside the letters, while the top band holds the
        // label.
        double cellsLeft = page.x2;
        double cellsRight = page.x1;
        double cellsBottom = page.y1;
        for (const Text& t : letters) {
            cellsLeft = std::min(cellsLeft, t.x);
            cellsRight = std::max(cellsRight, t.x + kLetterUnits);
            cellsBottom = std::max(cellsBottom, t.y + kLetterUnits);
        }
        // Cut and glue marks: on cell borders, in the band, touching no letter.
        EXPECT_FALSE(page.lines.empty());
        for (const Line& line : page.lines) {
            const bool vertical = line.x1 == line.x2;
            EXPECT_TRUE(vertical || line.y1 == line.y2);
            const double at = vertical ? line.x1 : line.y1;
            EXPECT_EQ(at, std::round(at)) << "a seam runs between cells";
            // Below, left of or right of every letter, and within the sheet.
            const bool inBand = vertical ? std::min(line.y1, line.y2) > cellsBottom
                                         : (std::max(line.x1, line.x2) < cellsLeft ||
                                            std::min(line.x1, line.x2) > cellsRight);
            EXPECT_TRUE(std::min(line.x1, line.x2) >= page.x1 - kRounding &&
                        std::max(line.x1, line.x2) <= page.x2 + kRounding &&
                        std::min(line.y1, line.y2) >= page.y1 - kRounding &&
                        std::max(line.y1, line.y2) <= page.y2 + kRounding);
            EXPECT_TRUE(inBand) << line.x1 << "," << line.y1 << " " << line.x2 << "," << line.y2;
            for (const Text& t : letters) {
                // Both ranges include their ends, so a mark that merely meets the border of a
                // letter's cell counts as touching it.
                const bool touches =
                    std::min(line.x1, line.x2) <= t.x + 1 && t.x <= std::max(line.x1, line.x2) &&
                    std::min(line.y1, line.y2) <= t.y + 1 && t.y <= std::max(line.y1, line.y2);
                EXPECT_FALSE(touches);
            }
        }
    }
    EXPECT_EQ(captions, 1);
    // Every letter of the sheet is on the poster: on one sheet, or on neighbours that share it.
    int shared = 0;
    for (const auto& [cell, letter] : sheetLetters) {
        const auto found = seenOn.find(cell);
        ASSERT_NE(found, seenOn.end()) << "missing " << cell.first << ", " << cell.second;
        const std::vector<int>& on = found->second;
        // Four is the most, where an overlap of two columns crosses one of two rows and the corner
        // cells are on all the sheets around it.
        EXPECT_LE(on.size(), 4u);
        for (int a : on) {
            for (int b : on) {
                // Divided by the number across, a page index gives its row, and the remainder its
                // column. Pages 0 and 3 of a poster 2 across differ by 1 in both and may share a
                // cell.
                EXPECT_LE(std::abs(a / c.across - b / c.across), 1);
                EXPECT_LE(std::abs(a % c.across - b % c.across), 1);
            }
        }
        shared += on.size() > 1 ? 1 : 0;
    }
    EXPECT_GT(shared, 0) << "the overlap repeats cells";
}

/// Turned: the header's orientation is V.
QByteArray turned(int rows) {
    // The new header replaces as many bytes as it has itself, so the length and everything behind
    // it stay as frame made them.
    QByteArray bytes = GraphicBytes::frame(rows);
    const QByteArray header = GraphicBytes::header(16, 'V');
    bytes.replace(0, header.size(), header);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Posters, PosterAtTheRecorder,
    testing::Values(PosterCase{"recordRows1x1", "a.dov", GraphicBytes::frame(136), 1, 1},
                    PosterCase{"recordRows2x3", "a.dov", GraphicBytes::frame(136), 2, 3},
                    PosterCase{"flowing5x2", "a.sty", GraphicBytes::flowing(50, 120), 5, 2},
                    PosterCase{"flowing1x1", "a.sty", GraphicBytes::flowing(50, 120), 1, 1},
                    PosterCase{"turned2x3", "a.dov", turned(136), 2, 3},
                    PosterCase{"turned1x1", "a.dov", turned(60), 1, 1}),
    testcases::caseName);

TEST(PosterAtTheRecorderProgress, countsOverAllSheetsAndACancelLeavesNoDocument) {
    FixtureFolder folder;
    // Enough records for several progress reports on each sheet.
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(QStringLiteral("a.dov"), GraphicBytes::frame(1200))), 0};
    const PrintRequest request{QStringLiteral("XYZ"), QStringLiteral("Arial"), QStringLiteral("7"),
                               QStringLiteral("normal")};
    PosterRequest poster;
    poster.across = 2;
    poster.label = PrintMessages::posterSheet;

    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    RecordingPrinterSurface whole;
    PrintReport report;
    ASSERT_TRUE(PrintCommand::runPoster(
        poster, request, picture, false, whole,
        [&](std::int64_t done, std::int64_t total) {
            reports.emplace_back(done, total);
            return true;
        },
        &report));
    const int sheets = report.sheetsAcross * report.sheetsDown;
    ASSERT_GT(sheets, 2);
    ASSERT_FALSE(reports.empty());
    // Shares are compared instead of the counts, so the check also holds if the total changes
    // between reports.
    const auto share = [](const std::pair<std::int64_t, std::int64_t>& r) {
        return static_cast<double>(r.first) / static_cast<double>(r.second);
    };
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_GE(share(reports[i]), share(reports[i - 1])) << "progress never runs back, " << i;
    }
    // The walks over the sheets report past what one walk over the file counts.
    EXPECT_GT(reports.back().first, reports.back().second / (sheets + 1) * 2);
    EXPECT_LE(reports.back().first, reports.back().second);

    // Cancelled among the sheets: nothing is ended as a document.
    RecordingPrinterSurface cancelled;
    int calls = 0;
    const auto result = PrintCommand::runPoster(poster, request, picture, false, cancelled,
                                                [&](std::int64_t, std::int64_t) {
                                                    // The measure, the dry walk, then sheets.
                                                    return ++calls < 12;
                                                });
    // A cancelled run is not an error: the result still has a value, whose status says that the
    // document was discarded.
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value().status, PrinterSurface::Outcome::Status::Discarded);
    EXPECT_EQ(cancelled.calls().back(), QStringLiteral("KillDoc"));
    EXPECT_EQ(
        std::count(cancelled.calls().begin(), cancelled.calls().end(), QStringLiteral("EndDoc")),
        0);
    EXPECT_EQ(calls, 12);
    EXPECT_GT(
        std::count(cancelled.calls().begin(), cancelled.calls().end(), QStringLiteral("NewPage")),
        0)
        << "cancelled after the first sheet";
}

TEST(PosterAtTheRecorderProgress, aSmallPosterCountsItsSheetsAndStopsBetweenThem) {
    FixtureFolder folder;
    // Too few records for the walk to report within a sheet.
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(QStringLiteral("a.dov"), GraphicBytes::frame(60))), 0};
    const PrintRequest request{QStringLiteral("XYZ"), QStringLiteral("Arial"), QStringLiteral("7"),
                               QStringLiteral("normal")};
    PosterRequest poster;
    poster.across = 2;
    std::vector<int> begun;
    poster.sheetBegun = [&](int number, int) { begun.push_back(number); };

    int reportsSeen = 0;
    RecordingPrinterSurface whole;
    PrintReport report;
    ASSERT_TRUE(PrintCommand::runPoster(
        poster, request, picture, false, whole,
        [&](std::int64_t, std::int64_t) {
            ++reportsSeen;
            return true;
        },
        &report));
    const int sheets = report.sheetsAcross * report.sheetsDown;
    ASSERT_GE(sheets, 2);
    EXPECT_GE(reportsSeen, sheets);

    // Stopped as the second sheet begins: the first sheet's page and no more.
    RecordingPrinterSurface stopped;
    begun.clear();
    // The callback says stop once sheet 2 has been announced. That no NewPage is recorded while
    // begun holds 1 and 2 shows the order: sheetBegun is called, progress is asked, and the page
    // is started after that.
    const auto result =
        PrintCommand::runPoster(poster, request, picture, false, stopped,
                                [&](std::int64_t, std::int64_t) { return begun.size() < 2; });
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value().status, PrinterSurface::Outcome::Status::Discarded);
    EXPECT_EQ(stopped.calls().back(), QStringLiteral("KillDoc"));
    EXPECT_EQ(std::count(stopped.calls().begin(), stopped.calls().end(), QStringLiteral("NewPage")),
              0);
    EXPECT_EQ(begun, (std::vector<int>{1, 2}));
}

}  // namespace
