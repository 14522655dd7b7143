#include "output/letterink.h"
#include "printing/letterfit.h"
#include "printing/printrequest.h"
#include "support/outlineink.h"
#include "support/printers.h"

#include <QFont>
#include <QFontInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

// The program's A4 page with margins of 10 mm; E = 136 is the single sheet of a picture of 128
// columns, E = 272 its four postcards.
QSizeF a4Area() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter)
        .paintRect(QPageLayout::Point)
        .size();
}
constexpr std::int64_t kSingle = 136;
constexpr std::int64_t kFourUp = 272;

constexpr int kPrinterDpi = 1200;

struct InkCase {
    const char* name;
    QString family;
    QString style;
    QString text;
    /// The letters the grid prints of `text`, each once: blanks print as "#".
    QStringList letters;
    std::int64_t pageExtent;
};

class LetterInkFit : public testing::TestWithParam<InkCase> {};

// The size found from the font's metrics is the largest half point whose letters' outlines
// fit the cell: checked against the glyphs themselves.
TEST_P(LetterInkFit, isTheLargestHalfPointTheOutlinesFit) {
    const InkCase& c = GetParam();
    // The family the fonts of the system give for the name, as a print gets it.
    const QString family = QFontInfo(QFont(c.family)).family();
    ASSERT_EQ(family, c.family) << "the test needs " << c.family.toStdString();
    const PrintRequest request{c.text, c.family, QStringLiteral("10"), c.style};
    const LetterInk ink(request, kPrinterDpi);
    const QSizeF cell = LetterFit::cellSize(a4Area(), c.pageExtent);
    const LetterFit fit(cell, 10, ink.spanFunction());

    const bool bold = c.style.startsWith(u"fett");
    const bool italic = c.style.endsWith(u"kursiv");
    const QSizeF perPoint = OutlineInk::perPoint(family, bold, italic, c.letters);
    const double exact = OutlineInk::largestSize(perPoint, cell);
    EXPECT_FALSE(fit.blank());
    EXPECT_EQ(fit.overlaps(), exact < 10) << "exact " << exact;
    EXPECT_TRUE(OutlineInk::isLargestStep(fit.largestFitting(), exact))
        << "found " << fit.largestFitting().value_or(-1) << ", outlines fit up to " << exact
        << " in " << cell.width() << " × " << cell.height();
    // The metrics' span is the outlines' within the fonts' rounding.
    const QSizeF measured = ink.span(10);
    EXPECT_NEAR(measured.width(), perPoint.width() * 10, perPoint.width() * 10 * 0.05);
    EXPECT_NEAR(measured.height(), perPoint.height() * 10, perPoint.height() * 10 * 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, LetterInkFit,
    testing::Values(
        InkCase{"sansSingleSheet", "DejaVu Sans", "normal", "A", {"A"}, kSingle},
        InkCase{"sansFourUp", "DejaVu Sans", "normal", "A", {"A"}, kFourUp},
        InkCase{"serifWordsSingleSheet",
                "Liberation Serif",
                "normal",
                "Hallo Welt",
                {"#", "H", "a", "l", "o", "W", "e", "t"},
                kSingle},
        InkCase{"serifWordsFourUp",
                "Liberation Serif",
                "normal",
                "Hallo Welt",
                {"#", "H", "a", "l", "o", "W", "e", "t"},
                kFourUp},
        // Italic letters lean over their pen position; descenders reach below the line.
        InkCase{"serifItalicOverhangs",
                "Liberation Serif",
                "kursiv",
                "fjord",
                {"f", "j", "o", "r", "d"},
                kSingle},
        InkCase{"sansBoldFourUp", "DejaVu Sans", "fett", "Wg", {"W", "g"}, kFourUp},
        // Cells of a seventh of a point: not even half a point fits (it would print as one).
        InkCase{"notEvenHalfAPoint", "DejaVu Sans", "normal", "A", {"A"}, 4000}),
    testcases::caseName);

TEST(LetterInk, anEmptyTextDrawsNothingAndBlanksPrintAsHashes) {
    const LetterInk empty(PrintRequest{QString(), QStringLiteral("DejaVu Sans"),
                                       QStringLiteral("10"), QStringLiteral("normal")},
                          kPrinterDpi);
    EXPECT_TRUE(empty.span(10).isEmpty());
    const LetterFit blank(QSizeF(4, 6), 10, empty.spanFunction());
    EXPECT_TRUE(blank.blank());
    EXPECT_FALSE(blank.overlaps());
    EXPECT_EQ(blank.largestFitting(), std::nullopt);

    const LetterInk blanks(PrintRequest{QStringLiteral("  "), QStringLiteral("DejaVu Sans"),
                                        QStringLiteral("10"), QStringLiteral("normal")},
                           kPrinterDpi);
    const QSizeF hash =
        OutlineInk::perPoint(QStringLiteral("DejaVu Sans"), false, false, {QStringLiteral("#")});
    EXPECT_NEAR(blanks.span(10).width(), hash.width() * 10, hash.width() * 0.5);
}

TEST(LetterInk, isMeasuredAtTheSizeThePrinterDraws) {
    const LetterInk ink(PrintRequest{QStringLiteral("A"), QStringLiteral("DejaVu Sans"),
                                     QStringLiteral("10"), QStringLiteral("normal")},
                        kPrinterDpi);
    // Below one point the printer draws one point.
    EXPECT_EQ(ink.span(0.5), ink.span(1));
    const QSizeF ten = ink.span(10);
    const QSizeF twenty = ink.span(20);
    EXPECT_NEAR(twenty.width(), 2 * ten.width(), ten.width() * 0.05);
    EXPECT_NEAR(twenty.height(), 2 * ten.height(), ten.height() * 0.05);
}

}  // namespace
