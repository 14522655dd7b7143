#include "messages/printmessages.h"
#include "output/qtprintersurface.h"
#include "printing/cutmarks.h"
#include "printing/printcommand.h"
#include "printing/printreport.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/pagefilling.h"
#include "support/printers.h"
#include "support/recordingprintersurface.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPageLayout>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

using testcases::PrintTo;

using Calls = std::vector<QString>;
using Kind = PrintKind;
using PageFilling::Shape;

// ---------------------------------------------------------------------------------------------
// Where the marks stand.

class CutMarksBand : public testing::TestWithParam<std::int64_t> {};

TEST_P(CutMarksBand, holdsEveryMarkOnTheLinesOutsideTheCards) {
    const std::int64_t e = GetParam();
    const std::int64_t h = e / 2;
    const auto cardsRight = static_cast<double>(e);
    const auto cardsBottom = static_cast<double>(e + 2);
    EXPECT_EQ(CutMarks::sheet(e, false), (CutMarks::Area{0, 0, cardsRight, cardsBottom}));
    const CutMarks::Area sheet = CutMarks::sheet(e, true);
    // The cards keep their user coordinates; the band lies around them.
    EXPECT_LT(sheet.x1, 0);
    EXPECT_LT(sheet.y1, 0);
    EXPECT_GT(sheet.x2, cardsRight);
    EXPECT_GT(sheet.y2, cardsBottom);

    const std::vector<CutMarks::Mark> marks = CutMarks::all(e, h);
    ASSERT_EQ(marks.size(), static_cast<std::size_t>(CutMarks::kCount));
    int across = 0;
    int down = 0;
    for (const CutMarks::Mark& mark : marks) {
        SCOPED_TRACE(testing::Message()
                     << mark.x1 << "," << mark.y1 << " to " << mark.x2 << "," << mark.y2);
        const bool alongY = mark.y1 == static_cast<double>(h) && mark.y2 == mark.y1;
        const bool alongX = mark.x1 == static_cast<double>(h) && mark.x2 == mark.x1;
        ASSERT_TRUE(alongX || alongY) << "not on a cut line";
        across += alongY;
        down += alongX;
        // Within the printable area, from its edge, and wholly outside the cards.
        for (const double x : {mark.x1, mark.x2}) {
            EXPECT_GE(x, sheet.x1);
            EXPECT_LE(x, sheet.x2);
        }
        for (const double y : {mark.y1, mark.y2}) {
            EXPECT_GE(y, sheet.y1);
            EXPECT_LE(y, sheet.y2);
        }
        if (alongY) {
            EXPECT_TRUE(std::max(mark.x1, mark.x2) < 0 || std::min(mark.x1, mark.x2) > cardsRight);
            EXPECT_TRUE(std::min(mark.x1, mark.x2) == sheet.x1 ||
                        std::max(mark.x1, mark.x2) == sheet.x2);
        } else {
            EXPECT_TRUE(std::max(mark.y1, mark.y2) < 0 || std::min(mark.y1, mark.y2) > cardsBottom);
            EXPECT_TRUE(std::min(mark.y1, mark.y2) == sheet.y1 ||
                        std::max(mark.y1, mark.y2) == sheet.y2);
        }
    }
    // Both ends of both lines.
    EXPECT_EQ(across, 2);
    EXPECT_EQ(down, 2);
}

INSTANTIATE_TEST_SUITE_P(Extents, CutMarksBand, testing::Values(272, 602, 20000));

// ---------------------------------------------------------------------------------------------
// Page-filling pictures at the recording printer.

/// A letter printed where the pen stood; the captions are among them.
struct Placed {
    double x;
    double y;
    QString text;
    bool operator==(const Placed&) const = default;
};

std::vector<Placed> placedTexts(const Calls& calls) {
    std::vector<Placed> placed;
    double x = 0;
    double y = 0;
    for (const QString& call : calls) {
        if (call.startsWith(u"CurrentX ")) {
            x = call.mid(9).toDouble();
        } else if (call.startsWith(u"CurrentY ")) {
            y = call.mid(9).toDouble();
        } else if (call.startsWith(u"Print \"")) {
            const QString text = call.mid(7, call.size() - 8);
            if (!text.trimmed().isEmpty()) {
                placed.push_back({x, y, text});
            }
        }
    }
    return placed;
}

/// The calls without the scale and the lines: what the cards show.
Calls cardCalls(const Calls& calls) {
    Calls kept;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(kept), [](const QString& call) {
        return !call.startsWith(u"Scale ") && !call.startsWith(u"Line ");
    });
    return kept;
}

struct Line {
    double x1, y1, x2, y2, width;
};

std::vector<Line> linesOf(const Calls& calls) {
    std::vector<Line> lines;
    for (const QString& call : calls) {
        if (call.startsWith(u"Line ")) {
            const QStringList parts = call.split(u' ');
            lines.push_back({parts[1].toDouble(), parts[2].toDouble(), parts[3].toDouble(),
                             parts[4].toDouble(), parts[5].toDouble()});
        }
    }
    return lines;
}

CutMarks::Area scaleOf(const Calls& calls) {
    const auto last = std::find_if(calls.rbegin(), calls.rend(),
                                   [](const QString& call) { return call.startsWith(u"Scale "); });
    if (last == calls.rend()) {
        ADD_FAILURE() << "no scale";
        return {};
    }
    const QStringList parts = last->split(u' ');
    return {parts[1].toDouble(), parts[2].toDouble(), parts[3].toDouble(), parts[4].toDouble()};
}

/// Whether the line touches the box from (left, top) to (right, bottom), edges included.
bool touches(const Line& line, double left, double top, double right, double bottom) {
    return std::min(line.x1, line.x2) <= right && left <= std::max(line.x1, line.x2) &&
           std::min(line.y1, line.y2) <= bottom && top <= std::max(line.y1, line.y2);
}

struct RecordedCase {
    const char* name;
    Kind kind;
    QByteArray picture;
};

class CutMarksRecorded : public testing::TestWithParam<RecordedCase> {};

// Size 7: the postcards' captions (10 points) are one unit high on the recording printer.
TEST_P(CutMarksRecorded, areAllThereOffEveryLetterAndLeaveTheCardsAsTheyAre) {
    const RecordedCase& c = GetParam();
    FixtureFolder folder;
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(QStringLiteral("a.dov"), c.picture)), 0};
    PrintRequest plain{QStringLiteral("A B"), QStringLiteral("Arial"), QStringLiteral("7"),
                       QStringLiteral("normal")};
    PrintRequest marked = plain;
    marked.cutMarks = true;
    RecordingPrinterSurface without;
    RecordingPrinterSurface with;
    PrintReport plainReport;
    PrintReport report;
    ASSERT_TRUE(PrintCommand::run(c.kind, plain, picture, false, without, {}, &plainReport));
    ASSERT_TRUE(PrintCommand::run(c.kind, marked, picture, false, with, {}, &report));
    const auto e = static_cast<double>(report.pageExtent);

    // Without the option the sheet is plain: no lines, the scale of E.
    EXPECT_TRUE(linesOf(without.calls()).empty());
    EXPECT_EQ(scaleOf(without.calls()), (CutMarks::Area{0, 0, e, e + 2}));
    EXPECT_FALSE(plainReport.cutMarks);
    // The marks change the scale and add lines; every card prints exactly as without.
    EXPECT_EQ(cardCalls(with.calls()), cardCalls(without.calls()));

    const std::vector<Line> lines = linesOf(with.calls());
    if (c.kind == Kind::SingleSheet) {
        EXPECT_TRUE(lines.empty()) << "the single sheet has no marks";
        EXPECT_FALSE(report.cutMarks);
        return;
    }
    EXPECT_TRUE(report.cutMarks);
    EXPECT_EQ(report.cutMarksDrawn, 4);
    ASSERT_EQ(lines.size(), 4u);
    // Drawn last, after the captions, right before the end.
    const Calls& calls = with.calls();
    EXPECT_TRUE(std::all_of(calls.end() - 5, calls.end() - 1,
                            [](const QString& call) { return call.startsWith(u"Line "); }));
    EXPECT_EQ(calls.back(), QStringLiteral("EndDoc"));
    const CutMarks::Area sheet = scaleOf(with.calls());
    EXPECT_NEAR(report.sheetWidth, sheet.x2 - sheet.x1, 1e-3);
    EXPECT_NEAR(report.sheetHeight, sheet.y2 - sheet.y1, 1e-3);
    const auto h = static_cast<double>(report.copyOffset);
    for (const Line& line : lines) {
        SCOPED_TRACE(testing::Message()
                     << line.x1 << "," << line.y1 << " to " << line.x2 << "," << line.y2);
        EXPECT_GE(line.width, 0.25);
        EXPECT_TRUE((line.x1 == h && line.x2 == h) || (line.y1 == h && line.y2 == h));
        for (const Placed& letter : placedTexts(with.calls())) {
            // A caption reaches from its corner to its card's right edge, a unit high.
            const bool caption = letter.text.size() > 1;
            const double right = caption ? (letter.x < h ? h : e) : letter.x + 1;
            EXPECT_FALSE(touches(line, letter.x, letter.y, right, letter.y + 1))
                << testing::PrintToString(letter.text) << " at " << letter.x << ", " << letter.y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, CutMarksRecorded,
    testing::Values(
        RecordedCase{"circle", Kind::FourPostcards, PageFilling::picture(Shape::Circle, 136)},
        RecordedCase{"diagonal", Kind::FourPostcards, PageFilling::picture(Shape::Diagonal, 136)},
        // One record: the right-hand captions start on x = H.
        RecordedCase{"captionsOnTheLine", Kind::FourPostcards,
                     GraphicBytes::header(16) + GraphicBytes::data(16, {{2, 0xFF}})},
        // Dots 1 to 8 and 121 to 128 of row 0: the lower grids start on y = H and reach the
        // right edge.
        RecordedCase{"gridsOnTheLines", Kind::FourPostcards,
                     GraphicBytes::header(16) + GraphicBytes::data(16, {{0, 0xFF}, {15, 0xFF}})},
        RecordedCase{"neverOnTheSingleSheet", Kind::SingleSheet,
                     PageFilling::picture(Shape::Circle, 136)}),
    testcases::caseName);

// ---------------------------------------------------------------------------------------------
// Page-filling pictures printed as PDF.

constexpr double kPointsPerMillimetre = 72 / 25.4;
constexpr double kDpi = 600;
// A letter's box as the PDF reader tells it differs from the layout's by a little.
constexpr double kTolerance = 1.5;

struct PdfCase {
    const char* name;
    QByteArray picture;
    QString sizeText;
};

class CutMarksPdf : public testing::TestWithParam<PdfCase> {};

TEST_P(CutMarksPdf, standInTheFreeBandOnTheLinesThatPartTheLetters) {
    const PdfCase& c = GetParam();
    FixtureFolder folder;
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(QStringLiteral("a.dov"), c.picture)), 0};
    const QString pdf = QDir(folder.path()).filePath(QStringLiteral("druck.pdf"));
    QtPrinterSurface surface(QtPrinterSurface::Destination::pdfFile(pdf));
    surface.setPageLayout(PageFilling::a4());
    const auto result = PrintCommand::run(
        Kind::FourPostcards,
        PrintRequest{QStringLiteral("Frohe Weihnachten"), QStringLiteral("DejaVu Sans Mono"),
                     c.sizeText, QStringLiteral("normal"), true},
        picture, false, surface);
    ASSERT_TRUE(result);
    ASSERT_EQ(result.value().status, PrinterSurface::Outcome::Status::SavedAsPdf)
        << PrintMessages::shown(result, QString()).text.toStdString();

    const QRectF area = PageFilling::a4().paintRect(QPageLayout::Point);
    const std::vector<PageFilling::Glyph> glyphs = PageFilling::glyphsOf(pdf);
    ASSERT_FALSE(glyphs.empty());
    // The band: no letter within 2.5 mm of the printable area's edges.
    const double band = 2.5 * kPointsPerMillimetre;
    const QRectF inner = area.adjusted(band, band, -band, -band);
    for (const PageFilling::Glyph& glyph : glyphs) {
        EXPECT_TRUE(
            inner.adjusted(-kTolerance, -kTolerance, kTolerance, kTolerance).contains(glyph.box))
            << "a letter in the band at " << glyph.box.x() << ", " << glyph.box.y();
    }
    // And a narrow one: the cards still reach within 8 mm of the left and the top edge.
    const double narrow = 8 * kPointsPerMillimetre;
    EXPECT_TRUE(std::any_of(glyphs.begin(), glyphs.end(), [&](const PageFilling::Glyph& glyph) {
        return glyph.box.left() < area.left() + narrow;
    }));
    EXPECT_TRUE(std::any_of(glyphs.begin(), glyphs.end(), [&](const PageFilling::Glyph& glyph) {
        return glyph.box.top() < area.top() + narrow;
    }));

    // The marks, each found in a strip 2 mm deep along one edge: one stroke across it.
    const double depth = 2 * kPointsPerMillimetre;
    struct Found {
        double position = 0;
        bool one = false;
    };
    // The strip's dark cross-sections along its long side: a stroke of 0.25 points is a run
    // of a few pixels, and there is exactly one.
    const auto mark = [&](const QRectF& strip, bool vertical) {
        const QImage image = PageFilling::rendered(pdf, strip, kDpi);
        const int length = vertical ? image.width() : image.height();
        const int across = vertical ? image.height() : image.width();
        std::vector<int> dark;
        for (int at = 0; at < length; ++at) {
            int count = 0;
            for (int i = 0; i < across; ++i) {
                const int x = vertical ? at : i;
                const int y = vertical ? i : at;
                count += image.constScanLine(y)[x] < 128;
            }
            // Along most of the strip's depth.
            if (count > across / 2) {
                dark.push_back(at);
            }
        }
        Found found;
        if (dark.empty()) {
            return found;
        }
        found.one = dark.back() - dark.front() <= 4;
        found.position = (vertical ? strip.left() : strip.top()) +
                         (dark.front() + dark.back() + 1) / 2.0 * 72 / kDpi;
        return found;
    };
    const Found top = mark(QRectF(area.left(), area.top(), area.width(), depth), true);
    const Found bottom =
        mark(QRectF(area.left(), area.bottom() - depth, area.width(), depth), true);
    const Found left = mark(QRectF(area.left(), area.top(), depth, area.height()), false);
    const Found right = mark(QRectF(area.right() - depth, area.top(), depth, area.height()), false);
    ASSERT_TRUE(top.one) << "no single mark at the top";
    ASSERT_TRUE(bottom.one) << "no single mark at the bottom";
    ASSERT_TRUE(left.one) << "no single mark on the left";
    ASSERT_TRUE(right.one) << "no single mark on the right";
    // Opposite marks show one straight line each.
    EXPECT_NEAR(top.position, bottom.position, 2 * 72 / kDpi);
    EXPECT_NEAR(left.position, right.position, 2 * 72 / kDpi);

    // Those lines part the letters: none crosses them, and each quarter holds some.
    const double cutX = top.position;
    const double cutY = left.position;
    int quarters[2][2] = {{0, 0}, {0, 0}};
    for (const PageFilling::Glyph& glyph : glyphs) {
        SCOPED_TRACE(testing::Message() << "letter " << QString(glyph.ch).toStdString() << " at "
                                        << glyph.box.x() << ", " << glyph.box.y());
        const bool rightSide = glyph.box.left() + kTolerance > cutX;
        const bool lower = glyph.box.top() + kTolerance > cutY;
        EXPECT_TRUE(rightSide || glyph.box.right() <= cutX + kTolerance) << "across x";
        EXPECT_TRUE(lower || glyph.box.bottom() <= cutY + kTolerance) << "across y";
        ++quarters[lower][rightSide];
    }
    for (const auto& row : quarters) {
        for (const int count : row) {
            EXPECT_GT(count, 0) << "a quarter without letters";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, CutMarksPdf,
    testing::Values(
        // Letters of 1.5 points fit the postcards' cells; the captions are 4.5 points.
        PdfCase{"circle", PageFilling::picture(Shape::Circle, 136), QStringLiteral("1.5")},
        PdfCase{"diagonal", PageFilling::picture(Shape::Diagonal, 136), QStringLiteral("1.5")},
        // One record: the right-hand captions start on the vertical cut line.
        PdfCase{"captionsOnTheLine", GraphicBytes::header(16) + GraphicBytes::data(16, {{2, 0xFF}}),
                QStringLiteral("6")}),
    testcases::caseName);

}  // namespace
