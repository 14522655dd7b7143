#include "messages/printmessages.h"
#include "output/qtprintersurface.h"
#include "printing/printcommand.h"
#include "printing/printlayout.h"
#include "printing/printreport.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/pagefilling.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPageLayout>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

using testcases::PrintTo;

using Kind = PrintKind;
using PageFilling::Shape;

// ---------------------------------------------------------------------------------------------
// The room a caption has below the ink.

struct RoomCase {
    const char* name;
    Kind kind;
    std::int64_t gridWidth;
    std::int64_t inkedRows;
    double captionHeight;
    double room;
};

class PrintLayoutRoom : public testing::TestWithParam<RoomCase> {};

TEST_P(PrintLayoutRoom, isWhatTheTightestCaptionHasLeftInItsCard) {
    const RoomCase& c = GetParam();
    EXPECT_DOUBLE_EQ(
        PrintLayout::forWidth(c.kind, c.gridWidth).captionRoom(c.inkedRows, c.captionHeight),
        c.room);
}

INSTANTIATE_TEST_SUITE_P(
    Captions, PrintLayoutRoom,
    testing::Values(
        // The sheet ends at E + 2 = 138: 138 - 130 - 3.
        RoomCase{"singleSheet", Kind::SingleSheet, 136, 130, 3, 5},
        // A grid down to its last row leaves two units, less the caption's height.
        RoomCase{"singleSheetFilled", Kind::SingleSheet, 200, 200, 3.27, 2 - 3.27},
        // The upper cards end at H = 136 (136 - 130 - 3), the lower ones at 274 (274 - 266 - 3).
        RoomCase{"postcardsTheUpperCardsCount", Kind::FourPostcards, 136, 130, 3, 3},
        RoomCase{"postcardsFilled", Kind::FourPostcards, 136, 136, 2, -2},
        // A height the printer cannot tell takes none.
        RoomCase{"unknownHeight", Kind::SingleSheet, 136, 130,
                 std::numeric_limits<double>::quiet_NaN(), 8}),
    testcases::caseName);

// ---------------------------------------------------------------------------------------------
// How far the page grows for its captions.

/// How a caption's height in user units follows the page: `perSheetUnit` of the scale's height
/// (E + 2) as on a real printer, where a line of fixed points takes more units on a finer
/// scale, plus `fixed` units whatever the scale.
struct Measure {
    double perSheetUnit;
    double fixed;
};

struct GrowCase {
    const char* name;
    Kind kind;
    std::int64_t gridWidth;
    std::int64_t inkedRows;
    Measure measure;
    /// The width the layout grows to; empty where none gives room.
    std::optional<std::int64_t> grownWidth;
};

class PrintLayoutGrowth : public testing::TestWithParam<GrowCase> {};

TEST_P(PrintLayoutGrowth, growsJustEnoughForTheCaptions) {
    const GrowCase& c = GetParam();
    int measured = 0;
    const auto height = [&](const PrintLayout& layout) {
        ++measured;
        return c.measure.fixed +
               c.measure.perSheetUnit * static_cast<double>(layout.pageExtent() + 2);
    };
    const auto grown =
        PrintLayout::forWidth(c.kind, c.gridWidth).roomForCaptions(c.inkedRows, height);
    ASSERT_EQ(grown.has_value(), c.grownWidth.has_value());
    if (grown) {
        EXPECT_EQ(grown->gridWidth(), *c.grownWidth);
        EXPECT_EQ(grown->kind(), c.kind);
        EXPECT_EQ(grown->pageExtent(), (c.kind == Kind::SingleSheet ? 1 : 2) * *c.grownWidth);
    }
    // A handful of probes, not a search over every width.
    EXPECT_LE(measured, 6);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, PrintLayoutGrowth,
    testing::Values(
        // Room enough: the page stays as it is.
        GrowCase{"fits", Kind::SingleSheet, 136, 100, {0.02, 0}, 136},
        GrowCase{"fitsExactly", Kind::SingleSheet, 136, 136, {0, 2}, 136},
        // A 12-point caption on A4, 3.27 units high at E = 200 (1/61.8 of 202), under a grid
        // down to row 199: at E = 201 it is 3.286 high and 200 + 3.286 > 203; at E = 202 it is
        // 3.302 high and ends at 203.302, within 204.
        GrowCase{"printerLikeSheet", Kind::SingleSheet, 200, 200, {3.27 / 202, 0}, 202},
        // The upper cards: 200 + 0.01 × (2W + 2) within W from W = 205 (204.12), not at 204
        // (204.1 > 204).
        GrowCase{"printerLikePostcards", Kind::FourPostcards, 200, 200, {0.01, 0}, 205},
        // A caption of fixed units: the sheet grows by what it lacks, 10 - 2.
        GrowCase{"fixedUnits", Kind::SingleSheet, 136, 136, {0, 10}, 144},
        GrowCase{"fixedUnitsPostcards", Kind::FourPostcards, 300, 300, {0, 1}, 301},
        // Both at once: 136 + 4 + 0.01 × (W + 2) within W + 2 from W = 140 (141.42 within 142),
        // not at 139 (141.41 > 141).
        GrowCase{"mixed", Kind::SingleSheet, 136, 136, {0.01, 4}, 140},
        // A caption as tall as the sheet, or as the upper card, grows as fast as its card.
        GrowCase{"asTallAsTheSheet", Kind::SingleSheet, 136, 10, {1, 0}, std::nullopt},
        GrowCase{"asTallAsTheCard", Kind::FourPostcards, 136, 10, {0.5, 0}, std::nullopt}),
    testcases::caseName);

// ---------------------------------------------------------------------------------------------
// Page-filling pictures printed as PDF: every letter and every caption inside its sheet or card.

// A letter's box starts at its cell's corner; the font's own side bearing and the reader's idea
// of the ascent differ from the layout's by a little.
constexpr double kTolerance = 1.5;

struct PageCase {
    const char* name;
    Kind kind;
    Shape shape;
    int rows;
    QString sizeText;
    /// Whether the caption fits below the ink at the page the picture itself needs.
    bool fitsAsItIs;
};

class PrintLayoutOnPaper : public testing::TestWithParam<PageCase> {};

TEST_P(PrintLayoutOnPaper, keepsLettersAndCaptionsInsideTheirCards) {
    const PageCase& c = GetParam();
    FixtureFolder folder;
    const PrintPicture picture{PictureFile::fromPath(folder.write(
                                   QStringLiteral("a.dov"), PageFilling::picture(c.shape, c.rows))),
                               c.rows};
    const QString caption = QStringLiteral("Frohe Weihnachten");
    const QString pdf = QDir(folder.path()).filePath(QStringLiteral("druck.pdf"));
    QtPrinterSurface surface(QtPrinterSurface::Destination::pdfFile(pdf));
    surface.setPageLayout(PageFilling::a4());
    PrintReport report;
    const auto result = PrintCommand::run(c.kind,
                                          PrintRequest{caption, QStringLiteral("DejaVu Sans Mono"),
                                                       c.sizeText, QStringLiteral("normal")},
                                          picture, false, surface, {}, &report);
    ASSERT_TRUE(result);
    ASSERT_EQ(result.value().status, PrinterSurface::Outcome::Status::SavedAsPdf)
        << PrintMessages::shown(result, QString()).text.toStdString();

    // The picture's own page: 8 × 17 = 136 units wide, or its rows where more.
    const std::int64_t copies = c.kind == Kind::SingleSheet ? 1 : 2;
    const std::int64_t own = copies * std::max(136, c.rows);
    if (c.fitsAsItIs) {
        EXPECT_EQ(report.pageExtent, own);
    } else {
        // Grown, and by a little: the grid keeps nearly its size.
        EXPECT_GT(report.pageExtent, own);
        EXPECT_LE(report.pageExtent, own + own / 20);
    }

    // The scale (0, 0)-(E, E + 2) over the printable area.
    const QRectF area = PageFilling::a4().paintRect(QPageLayout::Point);
    const double e = static_cast<double>(report.pageExtent);
    const double unitX = area.width() / e;
    const double unitY = area.height() / (e + 2);
    const double h = static_cast<double>(report.copyOffset);
    // The cards: the whole sheet, or its quarters split at H.
    std::vector<QRectF> cards;
    if (c.kind == Kind::SingleSheet) {
        cards.push_back(area);
    } else {
        const double splitX = area.left() + h * unitX;
        const double splitY = area.top() + h * unitY;
        cards = {QRectF(QPointF(area.left(), area.top()), QPointF(splitX, splitY)),
                 QRectF(QPointF(splitX, area.top()), QPointF(area.right(), splitY)),
                 QRectF(QPointF(area.left(), splitY), QPointF(splitX, area.bottom())),
                 QRectF(QPointF(splitX, splitY), QPointF(area.right(), area.bottom()))};
    }
    const std::vector<PageFilling::Glyph> glyphs = PageFilling::glyphsOf(pdf);
    ASSERT_FALSE(glyphs.empty());
    std::vector<QString> captions(cards.size());
    for (const PageFilling::Glyph& glyph : glyphs) {
        const QPointF corner = glyph.box.topLeft() + QPointF(kTolerance, kTolerance);
        const auto card = std::find_if(cards.begin(), cards.end(),
                                       [&](const QRectF& r) { return r.contains(corner); });
        ASSERT_NE(card, cards.end())
            << "a letter off the sheet at " << glyph.box.x() << ", " << glyph.box.y();
        SCOPED_TRACE(testing::Message() << "letter " << QString(glyph.ch).toStdString() << " at "
                                        << glyph.box.x() << ", " << glyph.box.y());
        EXPECT_LE(glyph.box.right(), card->right() + kTolerance);
        EXPECT_LE(glyph.box.bottom(), card->bottom() + kTolerance) << "below its card";
        // Below the grid's last inked row of its card, the caption: nothing else is there.
        const double lastInkedRowEnd = card->top() + c.rows * unitY;
        if (glyph.box.top() > lastInkedRowEnd - kTolerance) {
            captions[static_cast<std::size_t>(card - cards.begin())] += glyph.ch;
        }
    }
    // Each card's caption is there, whole, below its ink.
    for (const QString& found : captions) {
        EXPECT_EQ(found, QStringLiteral("FroheWeihnachten"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PrintLayoutOnPaper,
    testing::Values(
        // 136 rows of 5.07 points on the A4 sheet: a 12-point caption (14 points, 2.8 units)
        // has two units below the ink, and the page grows.
        PageCase{"circleSheet", Kind::SingleSheet, Shape::Circle, 136, QStringLiteral("12"), false},
        PageCase{"diagonalSheet", Kind::SingleSheet, Shape::Diagonal, 136, QStringLiteral("12"),
                 false},
        // 200 rows: the issue's own case, the caption at row 200 of 202.
        PageCase{"tallDiagonalSheet", Kind::SingleSheet, Shape::Diagonal, 200, QStringLiteral("12"),
                 false},
        // Letters of 1.5 points fit the postcards' cells (1.8 × 2.6 points); the captions of
        // 4.5 points, two units high, have none below the upper copies' ink.
        PageCase{"circlePostcards", Kind::FourPostcards, Shape::Circle, 136, QStringLiteral("1.5"),
                 false},
        PageCase{"diagonalPostcards", Kind::FourPostcards, Shape::Diagonal, 136,
                 QStringLiteral("1.5"), false},
        // A picture that leaves room keeps its page.
        PageCase{"roomLeftSheet", Kind::SingleSheet, Shape::Circle, 120, QStringLiteral("12"),
                 true},
        PageCase{"roomLeftPostcards", Kind::FourPostcards, Shape::Diagonal, 120,
                 QStringLiteral("1.5"), true}),
    testcases::caseName);

}  // namespace
