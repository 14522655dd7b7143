/*
 * Checks the extra page that shows how a poster's sheets are arranged. The geometry tests build
 * the page from plain numbers, with character counts as text lengths, and test that its boxes tile
 * the poster's outline and hold their labels; one of them takes the numbers from a real
 * PosterPlan. The wording test covers the heading and the place texts. The remaining tests print
 * whole posters, into a recording surface to see page order, progress and cancelling, and into a
 * PDF that is read back with Poppler to find where the texts really lie.
 */
#include "messages/printmessages.h"
#include "output/qtprintersurface.h"
#include "printing/posterplan.h"
#include "printing/posterplanpage.h"
#include "printing/printcommand.h"
#include "printing/printreport.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/printers.h"
#include "support/recordingprintersurface.h"

#include <gtest/gtest.h>

#include <poppler-qt6.h>

#include <QPageLayout>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using testcases::PrintTo;
using Area = PosterPlanPage::Area;

constexpr double kEpsilon = 1e-9;

bool inside(const Area& inner, const Area& outer) {
    return inner.x1 >= outer.x1 - kEpsilon && inner.y1 >= outer.y1 - kEpsilon &&
           inner.x2 <= outer.x2 + kEpsilon && inner.y2 <= outer.y2 + kEpsilon;
}

double size(const Area& a) {
    // A reversed area counts as empty. Without the clamp, two negative sides would multiply to a
    // positive size, and boxes that lie apart both ways would seem to overlap.
    return std::max(0.0, a.x2 - a.x1) * std::max(0.0, a.y2 - a.y1);
}

double overlap(const Area& a, const Area& b) {
    // The larger of the near edges and the smaller of the far ones bound the common part. If the
    // areas lie apart this comes out reversed, and size makes it 0.
    return size(
        {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)});
}

// ---------------------------------------------------------------------------------------------
// The page's geometry.

struct GeometryCase {
    const char* name;
    int across;
    int down;
    /// The glued poster in the sheets' units, worked out by hand for sheets of 100 × 102 units
    /// whose cuts lie 2 units in and whose neighbours' cuts lie 90 across and 92 down apart.
    double posterWidth;
    double posterHeight;
    /// The first and the last column's share of the poster's width.
    double firstColumnShare;
    double lastColumnShare;
};

// The glued poster is one full sheet and a stride for each further one: 5 across are 100 + 4 × 90
// = 460 units wide, 3 down are 102 + 2 × 92 = 286 high.
PosterPlanPage::Sheets sheets(int across, int down) {
    PosterPlanPage::Sheets s;
    s.across = across;
    s.down = down;
    s.width = 100;
    s.height = 102;
    s.strideAcross = 90;
    s.strideDown = 92;
    s.bandAcross = 2;
    s.bandDown = 2;
    return s;
}

/// A line 0.15 units high per point, as an A4 sheet of 102 units down has it; each place
/// "Reihe r, Spalte c" long.
PosterPlanPage laid(const PosterPlanPage::Sheets& s, const QString& heading) {
    // Text lengths are plain character counts here, so the layout can be checked without a font.
    // The heading's length is passed as a number, the places' lengths through a function, since
    // they depend on row and column.
    return PosterPlanPage(s, 0.15, heading.size(), [](int row, int column) {
        return PrintMessages::posterPlanPlace(row, column).size();
    });
}

class PlanPageGeometry : public testing::TestWithParam<GeometryCase> {};

// Three findings together prove the tiling: the boxes lie inside the outline, no two overlap, and
// their areas add up to the outline's.
TEST_P(PlanPageGeometry, boxesTileTheOutlineAndLabelsStayInTheirBoxesOnThePage) {
    const GeometryCase& c = GetParam();
    const PosterPlanPage::Sheets s = sheets(c.across, c.down);
    const QString heading =
        QStringLiteral("Plan: 10 Blätter, 5 quer × 2 hoch – Plakat 88,4 × 55,6 cm");
    const PosterPlanPage page = laid(s, heading);
    const Area area = page.page();
    // The plan page has the size of one poster sheet, but its own coordinates starting at 0.
    EXPECT_EQ(area, (Area{0, 0, 100, 102}));
    const Area outline = page.outline();
    EXPECT_TRUE(inside(outline, area));
    // The outline is the poster shrunk alike across and down.
    EXPECT_NEAR((outline.x2 - outline.x1) / (outline.y2 - outline.y1),
                c.posterWidth / c.posterHeight, 1e-9);
    // It fills the page in one direction, but for the margins.
    EXPECT_GT(std::max((outline.x2 - outline.x1) / 100, (outline.y2 - outline.y1) / 102), 0.85);

    const auto& boxes = page.boxes();
    ASSERT_EQ(boxes.size(), static_cast<std::size_t>(c.across * c.down));
    double covered = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const PosterPlanPage::Box& box = boxes[i];
        SCOPED_TRACE(box.number);
        EXPECT_EQ(box.number, static_cast<int>(i) + 1);
        EXPECT_EQ(box.row, static_cast<int>(i) / c.across + 1);
        EXPECT_EQ(box.column, static_cast<int>(i) % c.across + 1);
        EXPECT_TRUE(inside(box.area, outline));
        covered += size(box.area);
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            EXPECT_NEAR(overlap(box.area, boxes[j].area), 0, 1e-9) << "with " << boxes[j].number;
        }
        EXPECT_TRUE(inside(box.numberLabel.bounds, box.area));
        EXPECT_TRUE(inside(box.placeLabel.bounds, box.area));
        EXPECT_LT(box.numberLabel.bounds.y2, box.placeLabel.bounds.y1 + kEpsilon)
            << "the place stands under the number";
        EXPECT_GE(box.placeLabel.points, 3) << "readable";
        EXPECT_GT(box.numberLabel.points, box.placeLabel.points);
        // The seams are at the cuts, not at the paper's edges. Five across give 92 for the first
        // column, 90 for each of the three in the middle and 98 for the last, together 460. With
        // one sheet across no share is checked.
        const double share = (box.area.x2 - box.area.x1) / (outline.x2 - outline.x1);
        if (c.across > 1 && box.column == 1) {
            EXPECT_NEAR(share, c.firstColumnShare, 1e-9);
        } else if (c.across > 1 && box.column == c.across) {
            EXPECT_NEAR(share, c.lastColumnShare, 1e-9);
        } else if (c.across > 1) {
            EXPECT_NEAR(share, 90 / c.posterWidth, 1e-9) << "a sheet's stride";
        }
    }
    EXPECT_NEAR(covered, size(outline), 1e-9 * size(outline)) << "no gap between the boxes";

    const PosterPlanPage::Label& title = page.heading();
    EXPECT_TRUE(inside(title.bounds, area));
    EXPECT_LE(title.bounds.y2, outline.y1) << "above the drawing";
    EXPECT_GE(title.points, 5);
    EXPECT_LE(title.points, PosterPlanPage::kHeadingPoints);

    // The outline's sides and a seam between each two neighbours, all within the page.
    const auto lines = page.lines();
    // For 2 by 3 that is 4 sides, 1 seam between columns and 2 between rows: 7 lines, so a seam is
    // one line and not a piece per box.
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(4 + c.across - 1 + c.down - 1));
    for (const auto& line : lines) {
        // A line may run either way, while inside expects the smaller corner first.
        EXPECT_TRUE(inside({std::min(line.x1, line.x2), std::min(line.y1, line.y2),
                            std::max(line.x1, line.x2), std::max(line.y1, line.y2)},
                           outline));
    }

    // The poster's size is given in sheets, not in units: 190 / 100 = 1.9 sheet widths and 286 /
    // 102, about 2.8, sheet heights. The heading turns this into centimetres.
    const PosterPlanPage::Poster poster = PosterPlanPage::poster(s);
    EXPECT_EQ(poster.count, c.across * c.down);
    EXPECT_EQ(poster.across, c.across);
    EXPECT_EQ(poster.down, c.down);
    EXPECT_NEAR(poster.widths, c.posterWidth / 100, 1e-9);
    EXPECT_NEAR(poster.heights, c.posterHeight / 102, 1e-9);
}

// Only fiveByTwo has columns between the first and the last, so it alone tests the share of a
// middle column.
INSTANTIATE_TEST_SUITE_P(
    Plans, PlanPageGeometry,
    testing::Values(GeometryCase{"oneByOne", 1, 1, 100, 102, 1, 1},
                    // 100 + 90 by 102 + 2 × 92; the first column to the
                    // second's cut at 2 + 90, the last from there on.
                    GeometryCase{"twoByThree", 2, 3, 190, 286, 92.0 / 190, 98.0 / 190},
                    GeometryCase{"fiveByTwo", 5, 2, 460, 194, 92.0 / 460, 98.0 / 460}),
    testcases::caseName);

// Takes the sheets from a real plan and converts the box edges back into its cells, so that the
// drawn seams are held to the cells at which the sheets are cut.
TEST(PlanPageGeometry, aSeamLiesWhereTheNeighboursCutEdgeIsGlued) {
    const auto plan = PosterPlan::plan({0, 0, 129, 400}, 136, 3, 4);
    ASSERT_TRUE(plan);
    const PosterPlanPage::Sheets s = PosterPlanPage::Sheets::of(*plan);
    EXPECT_EQ(s.across, 3);
    EXPECT_EQ(s.down, plan->down());
    const PosterPlanPage page = laid(s, {});
    const auto& boxes = page.boxes();
    ASSERT_EQ(boxes.size(), static_cast<std::size_t>(plan->count()));
    // Page units per poster unit. With 3 across, sheet 2 ends the first row, so the divisor is the
    // width of the whole glued poster. The same factor serves downwards, because the outline is
    // shrunk alike both ways.
    const double shrink = (page.outline().x2 - page.outline().x1) /
                          (plan->sheet(2).scale.x2 - plan->sheet(0).scale.x1);
    for (int i = 1; i < plan->count(); ++i) {
        const PosterPlan::Sheet sheet = plan->sheet(i);
        const auto& box = boxes[static_cast<std::size_t>(i)];
        SCOPED_TRACE(sheet.number);
        // A sheet's part begins at its cut, its first cell, where the neighbour's glue mark is.
        if (sheet.column > 1) {
            // Undoes the shrinking: the distance from the outline's edge, divided by the factor,
            // plus the first sheet's left edge gives a cell coordinate.
            EXPECT_NEAR(plan->sheet(0).scale.x1 + (box.area.x1 - page.outline().x1) / shrink,
                        static_cast<double>(sheet.cells.left), 1e-6);
        }
        if (sheet.row > 1) {
            EXPECT_NEAR(plan->sheet(0).scale.y1 + (box.area.y1 - page.outline().y1) / shrink,
                        static_cast<double>(sheet.cells.top), 1e-6);
        }
    }
    // Without a heading the drawing begins near the top.
    EXPECT_EQ(page.heading().points, 0);
}

TEST(PlanPageWording, countsTheSheetsAndGivesTheSizeInCentimetresOfTheSheetsPage) {
    // An A4 sheet with margins of 10 mm: 190 × 277 mm printable.
    const QSizeF a4 = QSizeF(190, 277) * 72 / 25.4;
    EXPECT_EQ(PrintMessages::posterPlanHeading({1, 1, 1, 1, 1}, a4),
              QStringLiteral("Plan: 1 Blatt, 1 quer × 1 hoch – Plakat 19,0 × 27,7 cm"));
    // 1.9 × 19.0 = 36.1 cm and 2.4 × 27.7 = 66.48, rounded to 66,5 with a decimal comma.
    EXPECT_EQ(PrintMessages::posterPlanHeading({6, 2, 3, 1.9, 2.4}, a4),
              QStringLiteral("Plan: 6 Blätter, 2 quer × 3 hoch – Plakat 36,1 × 66,5 cm"));
    // Without a page size the part about centimetres is left out instead of showing a meaningless
    // number.
    EXPECT_EQ(PrintMessages::posterPlanHeading({10, 5, 2, 4.6, 1.9}, {}),
              QStringLiteral("Plan: 10 Blätter, 5 quer × 2 hoch"));
    EXPECT_EQ(PrintMessages::posterPlanPlace(3, 2), QStringLiteral("Reihe 3, Spalte 2"));
}

// ---------------------------------------------------------------------------------------------
// The plan page in the poster's document.

PrintRequest request() {
    return {QStringLiteral("XYZ"), QStringLiteral("DejaVu Sans"), QStringLiteral("7"),
            QStringLiteral("normal")};
}

PosterRequest posterOf(int across, bool planPage) {
    PosterRequest poster;
    poster.across = across;
    poster.overlapCells = 2;
    poster.planPage = planPage;
    poster.label = PrintMessages::posterSheet;
    // An empty page size keeps centimetres out of the heading, so the tests can search for its
    // exact text without knowing how large the poster came out.
    poster.planHeading = [](const PosterPlanPage::Poster& p) {
        return PrintMessages::posterPlanHeading(p, {});
    };
    poster.planPlace = PrintMessages::posterPlanPlace;
    return poster;
}

struct DocumentCase {
    const char* name;
    const char* fileName;
    QByteArray picture;
    int across;
    int sheets;
};

class PlanPageDocument : public testing::TestWithParam<DocumentCase> {};

TEST_P(PlanPageDocument, isOneMorePageAfterTheSheetsAndOneMoreStep) {
    const DocumentCase& c = GetParam();
    FixtureFolder folder;
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(QString::fromLatin1(c.fileName), c.picture)), 0};
    for (const bool planPage : {false, true}) {
        SCOPED_TRACE(planPage);
        RecordingPrinterSurface recorder;
        std::vector<std::pair<std::int64_t, std::int64_t>> reports;
        PrintReport report;
        const auto result = PrintCommand::runPoster(
            posterOf(c.across, planPage), request(), picture, false, recorder,
            [&](std::int64_t done, std::int64_t of) {
                reports.emplace_back(done, of);
                return true;
            },
            &report);
        ASSERT_TRUE(result);
        EXPECT_EQ(report.sheetsAcross * report.sheetsDown, c.sheets);
        const auto& calls = recorder.calls();
        EXPECT_EQ(calls.back(), QStringLiteral("EndDoc"));
        // The first page is not announced by a NewPage, hence the 1.
        const auto pages = 1 + std::count(calls.begin(), calls.end(), QStringLiteral("NewPage"));
        EXPECT_EQ(pages, c.sheets + (planPage ? 1 : 0));
        // The plan page's heading and numbers come after the last sheet began.
        const auto lastPage =
            std::find(calls.rbegin(), calls.rend(), QStringLiteral("NewPage")).base();
        // Searching backwards and taking base() gives the place just behind the last NewPage. If
        // there is none, as with one sheet and no plan page, this is the beginning and the whole
        // recording is searched. The two 1s do not matter, as the heading has no size in it.
        const bool headed =
            std::find(lastPage, calls.end(),
                      QStringLiteral("Print \"%1\"")
                          .arg(PrintMessages::posterPlanHeading(
                              {c.sheets, report.sheetsAcross, report.sheetsDown, 1, 1}, {}))) !=
            calls.end();
        EXPECT_EQ(headed, planPage);
        if (planPage) {
            // The plan page is the last step: begun after everything the sheets reported,
            // short of the whole, and then done, the whole.
            ASSERT_GE(reports.size(), 2u);
            const auto share = [](const std::pair<std::int64_t, std::int64_t>& r) {
                return static_cast<double>(r.first) / static_cast<double>(r.second);
            };
            const double begun = share(reports[reports.size() - 2]);
            EXPECT_LT(begun, 1.0);
            for (std::size_t i = 0; i + 2 < reports.size(); ++i) {
                EXPECT_LE(share(reports[i]), begun) << "report " << i;
            }
            EXPECT_EQ(reports.back().first, reports.back().second);
        }
    }
}

// Even a poster of one sheet gets its plan page, which makes two pages.
INSTANTIATE_TEST_SUITE_P(
    Posters, PlanPageDocument,
    testing::Values(DocumentCase{"oneSheet", "a.dov", GraphicBytes::frame(60), 1, 1},
                    DocumentCase{"twoByThree", "a.dov", GraphicBytes::frame(136), 2, 6},
                    DocumentCase{"fiveByTwo", "a.sty", GraphicBytes::flowing(50, 120), 5, 10}),
    testcases::caseName);

TEST(PlanPageDocument, cancelledAtThePlanPageLeavesNoDocument) {
    FixtureFolder folder;
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(QStringLiteral("a.dov"), GraphicBytes::frame(136))), 0};
    RecordingPrinterSurface recorder;
    // Once set it stays set, so a later call would say stop as well.
    bool sheetsDone = false;
    const auto result = PrintCommand::runPoster(
        posterOf(2, true), request(), picture, false, recorder,
        [&](std::int64_t done, std::int64_t of) {
            // The plan page's step: past all of the sheets' steps (7 of 8).
            sheetsDone = sheetsDone || double(done) / double(of) >= 7.0 / 8 - 1e-9;
            return !sheetsDone;
        });
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value().status, PrinterSurface::Outcome::Status::Discarded);
    EXPECT_EQ(recorder.calls().back(), QStringLiteral("KillDoc"));
    EXPECT_EQ(
        std::count(recorder.calls().begin(), recorder.calls().end(), QStringLiteral("EndDoc")), 0);
    EXPECT_EQ(
        std::count(recorder.calls().begin(), recorder.calls().end(), QStringLiteral("NewPage")), 5)
        << "all six sheets drawn, the plan page not";
}

// In the PDF: the heading with the poster's size, and each sheet's number and place in its box.
TEST(PlanPagePdf, tellsTheArrangementAndTheSizeAndNumbersEachSheetInItsBox) {
    FixtureFolder folder;
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(QStringLiteral("bild.dov"), GraphicBytes::frame(136))),
        0};
    const QString pdf = folder.filePath(QStringLiteral("plakat.pdf"));
    QRectF printable;
    PrintReport report;
    {
        // The printer lives in this block only, so that it is gone before the file is read below.
        // Its printable area is copied out first, as the checks need it to turn positions into box
        // coordinates.
        QtPrinterSurface printer(QtPrinterSurface::Destination::pdfFile(pdf));
        PosterRequest poster = posterOf(2, true);
        // Asks the printer when the run wants the heading, so the text gets the size of the page
        // in use. This replaces the heading without a size from posterOf.
        poster.planHeading = [&printer](const PosterPlanPage::Poster& p) {
            return PrintMessages::posterPlanHeading(p, printer.printableAreaPoints().size());
        };
        const auto result =
            PrintCommand::runPoster(poster, request(), picture, false, printer, {}, &report);
        ASSERT_TRUE(result);
        EXPECT_EQ(result.value().status, PrinterSurface::Outcome::Status::SavedAsPdf);
        printable = printer.printableAreaPoints();
    }
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
    ASSERT_TRUE(document);
    ASSERT_EQ(report.sheetsAcross, 2);
    ASSERT_EQ(report.sheetsDown, 3);
    ASSERT_EQ(document->numPages(), 7);
    const std::unique_ptr<Poppler::Page> plan(document->page(6));
    const QString text = plan->text({});
    const QRegularExpression heading(
        QStringLiteral("Plan: 6 Blätter, 2 quer × 3 hoch – Plakat (\\d+),(\\d) × (\\d+),(\\d) cm"));
    const auto match = heading.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    const double width = match.captured(1).toDouble() + match.captured(2).toDouble() / 10;
    const double height = match.captured(3).toDouble() + match.captured(4).toDouble() / 10;
    // Points to centimetres: 72 points are 2.54 cm.
    const double sheetWidth = printable.width() * 2.54 / 72;
    const double sheetHeight = printable.height() * 2.54 / 72;
    // Two sheets glued over their overlap: wider than one, narrower than two side by side.
    EXPECT_GT(width, 1.5 * sheetWidth);
    EXPECT_LT(width, 2 * sheetWidth);
    EXPECT_GT(height, 2.5 * sheetHeight);
    EXPECT_LT(height, 3 * sheetHeight);
    // No sheet page has it.
    for (int page = 0; page < 6; ++page) {
        EXPECT_FALSE(std::unique_ptr<Poppler::Page>(document->page(page))
                         ->text({})
                         .contains(QStringLiteral("Plan:")));
    }

    // Each number and place lies in its sheet's box as the page lays it out, in points.
    const auto fromPoints = [&](const QRectF& at) { return at.translated(-printable.topLeft()); };
    // Entry 0 stays unused, so that a sheet's number is its index.
    std::vector<QRectF> numbers(7);
    std::vector<QRectF> places(7);
    for (const auto& box : plan->textList()) {
        bool isNumber = false;
        // Words that are not whole numbers are refused by toInt. Among the rest the tallest for
        // each number wins, which is the large one in the box, whatever order the words come in.
        const int n = box->text().toInt(&isNumber);
        // The heading and the places have digits too, in smaller letters.
        if (isNumber && n >= 1 && n <= 6 &&
            box->boundingBox().height() > numbers[static_cast<std::size_t>(n)].height()) {
            numbers[static_cast<std::size_t>(n)] = fromPoints(box->boundingBox());
        }
    }
    for (int row = 1; row <= 3; ++row) {
        for (int column = 1; column <= 2; ++column) {
            const QString place = PrintMessages::posterPlanPlace(row, column);
            EXPECT_TRUE(text.contains(place)) << place.toStdString();
            const auto found = plan->search(place);
            // Exactly one hit is needed, as two would leave open which box the place belongs to,
            // and front() requires one.
            ASSERT_EQ(found.size(), 1);
            // Row 3, column 1 goes to (3 - 1) × 2 + 1 = 5, the same index as its number.
            places[static_cast<std::size_t>((row - 1) * 2 + column)] = fromPoints(found.front());
        }
    }
    // Columns and rows of boxes: the numbers of one column share their left side, those of a
    // row their top, and each place stands under its number, not beside the neighbour's.
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        const QRectF& number = numbers[static_cast<std::size_t>(n)];
        const QRectF& place = places[static_cast<std::size_t>(n)];
        // An empty rectangle means that the number was not found on the page.
        ASSERT_FALSE(number.isEmpty());
        EXPECT_GT(place.top(), number.top());
        EXPECT_NEAR(place.left(), number.left(), 2);
        EXPECT_GE(number.left(), 0);
        EXPECT_LE(place.right(), printable.width());
        // Even numbers are in the right column, and n - 1 is the sheet to the left.
        if (n % 2 == 0) {
            // Right of the left column's place: the left column's label stays in its box.
            EXPECT_GT(number.left(), places[static_cast<std::size_t>(n - 1)].right());
        }
        if (n > 2) {
            EXPECT_GT(number.top(), places[static_cast<std::size_t>(n - 2)].bottom());
        }
    }
}

}  // namespace
