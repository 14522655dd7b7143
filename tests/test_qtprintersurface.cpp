// The Qt printer surface: the letters where the scale puts them, the fonts, the page, the
// destinations (a PDF file, the PDF saved for want of a printer, real queues under a private
// scheduler), its limits and what it says.

#include "messages/outputmessages.h"
#include "output/cupsjob.h"
#include "output/printerchoice.h"
#include "output/printerfonts.h"
#include "output/qtprintersurface.h"
#include "printing/printcommand.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/processprobe.h"
#include "support/resulttexts.h"
#include "support/smallfilesystem.h"

#include "support/printers.h"

#include <poppler-qt6.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMultiHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

namespace {

using ResultTexts::said;

using testcases::PrintTo;

using Status = PrinterSurface::Outcome::Status;

// A4 with margins of its own, so that the printable area's corner is not the page's.
QPageLayout testLayout() {
    // The margins are left 15, top 20, right 25 and bottom 30 mm, which leaves 210 - 15 - 25 = 170
    // by 297 - 20 - 30 = 247 mm to print on. All four differ, so a margin that is swapped or
    // ignored shifts the letters by at least 5 mm, about 14 points, far more than kTolerance
    // allows. Several expected messages and dot counts further down rest on these numbers.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 20, 25, 30),
                       QPageLayout::Millimeter);
}

// One visible character as read back from a PDF. Blanks have no entry, so the expected counts
// leave them out: "Hallo Welt" counts as nine.
struct Letter {
    QChar ch;
    QRectF box;  // in points, from the page's top-left corner
};

// Reads the first page back as single characters, in the order in which Poppler lists the text.
// Tests that index into the result rely on that order; those that cannot search by letter or sort
// first. A file that cannot be read records a failure and gives an empty list, so the caller's
// check of the count fails as well instead of indexing into nothing.
std::vector<Letter> lettersOf(const QString& pdf) {
    std::vector<Letter> letters;
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
    if (!document || document->numPages() < 1) {
        ADD_FAILURE() << "no readable PDF at " << pdf.toStdString();
        return letters;
    }
    std::unique_ptr<Poppler::Page> page = document->page(0);
    for (const auto& box : page->textList()) {
        const QString text = box->text();
        // The index counts UTF-16 units, so a character outside the basic plane would come out as
        // two entries. The letters printed here, "€", "ß", "Ж" and "Ł" among them, take one unit
        // each.
        for (int i = 0; i < text.size(); ++i)
            letters.push_back({text.at(i), box->charBoundingBox(i)});
    }
    return letters;
}

// The marker for an unreadable file keeps that case apart from a PDF that is fine but has no
// title, which would give an empty string.
QString pdfTitle(const QString& pdf) {
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
    return document ? document->info(QStringLiteral("Title")) : QStringLiteral("<unreadable>");
}

// Returns the table pdffonts prints for a file that is already finished. Callers search it for a
// PostScript name followed by a blank, since "DejaVuSans" alone would also match "DejaVuSansMono",
// and count its line ends to learn how many fonts are embedded.
QString pdfFonts(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdffonts"), {pdf});
    // The wait also returns false when the program could not be started, so a machine without
    // pdffonts fails here with a message and not later with a puzzling font mismatch.
    if (!process.waitForFinished(30000)) {
        ADD_FAILURE() << "pdffonts did not finish";
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Where user point (x, y) of Scale (0, 0)-(width, height) lies on the page, in points.
QPointF pagePoint(double x, double y, double width, double height) {
    // Scales the user coordinate to the printable area and adds that area's corner. With width 40,
    // x = 20 lies in the middle: about 42.5 + 0.5 × 482 = 283 points from the paper's left edge.
    // It assumes testLayout(), so a test that sets another page cannot use it.
    const QRectF area = testLayout().paintRect(QPageLayout::Point);
    return {area.left() + x * area.width() / width, area.top() + y * area.height() / height};
}

// A letter's box starts at its cell's corner; the font's own side bearing and the reader's
// idea of the ascent differ from the layout's by a little.
constexpr double kTolerance = 1.5;

class PdfPrint {
public:
    PdfPrint()
        : path_(folder_.filePath(QStringLiteral("druck.pdf"))),
          surface_(QtPrinterSurface::Destination::pdfFile(path_)) {
        surface_.printer().setPageLayout(testLayout());
    }
    QtPrinterSurface& surface() { return surface_; }
    const QString& path() const { return path_; }
    void printAt(double x, double y, const QString& text) {
        surface_.CurrentX(x);
        surface_.CurrentY(y);
        surface_.Print(text);
    }
    std::vector<Letter> finish() {
        const auto outcome = surface_.EndDoc();
        EXPECT_EQ(outcome.status, Status::SavedAsPdf) << said(outcome).toStdString();
        return lettersOf(path_);
    }

private:
    // The order of the members matters. The path is built from the folder and the surface from the
    // path, so they must be declared in this order; on destruction the surface goes first, while
    // its folder still exists.
    FixtureFolder folder_;
    QString path_;
    QtPrinterSurface surface_;
};

// Sets the four font properties together, so that none is left over from an earlier call. Mind the
// order of the flags: italic comes before bold here, while printingFamily() takes bold before
// italic.
void setFont(PrinterSurface& surface, const QString& name, double points, bool italic = false,
             bool bold = false) {
    surface.FontName(name);
    surface.FontSize(points);
    surface.FontItalic(italic);
    surface.FontBold(bold);
}

// Prints five letters at scattered cells of a 40 × 42 scale and looks each of them up by its
// character. No letter occurs twice, so the check does not depend on the order in which the PDF
// lists them. The two extents differ, as they do in the print commands, so x and y have units of
// different size and a mix-up of the axes shows.
TEST(QtPrinterSurface, putsEachLetterWithItsTopLeftCornerAtItsCell) {
    PdfPrint print;
    auto& surface = print.surface();
    setFont(surface, QStringLiteral("DejaVu Sans Mono"), 10);
    constexpr double E = 40;
    surface.Scale(0, 0, E, E + 2);
    const struct {
        double x, y;
        QChar ch;
    } cells[] = {{1, 0, u'A'}, {7, 0, u'B'}, {1, 3, u'C'}, {20, 21, u'D'}, {39, 40, u'E'}};
    for (const auto& cell : cells)
        print.printAt(cell.x, cell.y, QString(cell.ch));

    const auto letters = print.finish();
    ASSERT_EQ(letters.size(), std::size(cells));
    for (const auto& cell : cells) {
        const auto found = std::find_if(letters.begin(), letters.end(),
                                        [&](const Letter& l) { return l.ch == cell.ch; });
        ASSERT_NE(found, letters.end()) << QString(cell.ch).toStdString();
        const QPointF corner = pagePoint(cell.x, cell.y, E, E + 2);
        EXPECT_NEAR(found->box.left(), corner.x(), kTolerance) << QString(cell.ch).toStdString();
        EXPECT_NEAR(found->box.top(), corner.y(), kTolerance) << QString(cell.ch).toStdString();
    }
}

// Three calls of Print() have to read as one word, "Wort!". If the cursor stayed where it was,
// "rt" and "!" would land on top of the "W"; if Print() also moved CurrentY, the tops would no
// longer agree with row 10.
TEST(QtPrinterSurface, printMovesCurrentXBehindTheTextAndLeavesCurrentY) {
    PdfPrint print;
    auto& surface = print.surface();
    setFont(surface, QStringLiteral("DejaVu Sans"), 12);
    surface.Scale(0, 0, 50, 52);
    print.printAt(2, 10, QStringLiteral("Wo"));
    surface.Print(QStringLiteral("rt"));  // no CurrentX, no CurrentY: goes on behind "Wo"
    surface.Print(QStringLiteral("!"));

    const auto letters = print.finish();
    ASSERT_EQ(letters.size(), 5u);
    const QPointF corner = pagePoint(2, 10, 50, 52);
    EXPECT_NEAR(letters[0].box.left(), corner.x(), kTolerance);
    for (std::size_t i = 0; i < letters.size(); ++i) {
        EXPECT_NEAR(letters[i].box.top(), corner.y(), kTolerance) << i;
        if (i > 0) {
            // Each letter starts where the one before ends: no gap, no overlap.
            EXPECT_NEAR(letters[i].box.left(), letters[i - 1].box.right(), 0.5) << i;
        }
    }
}

TEST(QtPrinterSurface, captionStandsOnItsRowFromTheLeftEdge) {
    PdfPrint print;
    auto& surface = print.surface();
    setFont(surface, QStringLiteral("DejaVu Serif"), 14);
    constexpr double E = 136;
    surface.Scale(0, 0, E, E + 2);
    // This letter goes first so that the caption has to move both back to the left edge and down
    // to its row. It is letters[0] in the result, and the caption starts at index 1.
    print.printAt(1, 0, QStringLiteral("X"));
    print.printAt(0, 6, QStringLiteral("Hallo Welt"));

    const auto letters = print.finish();
    ASSERT_EQ(letters.size(), 10u);  // X and the nine letters of the caption; blanks are no box
    const QPointF corner = pagePoint(0, 6, E, E + 2);
    EXPECT_EQ(letters[1].ch, u'H');
    EXPECT_NEAR(letters[1].box.left(), corner.x(), kTolerance);
    for (std::size_t i = 1; i < letters.size(); ++i)
        EXPECT_NEAR(letters[i].box.top(), corner.y(), kTolerance) << i;
}

// Four texts are blank or empty or a letter, and one letter box is all that may come back. The
// cursor still has to move over blanks: "Z" is printed without a new CurrentX, so it stands three
// advances behind x = 3. In a monospaced font the width of its own box serves as the measure of
// one advance.
TEST(QtPrinterSurface, blanksAndEmptyTextDrawNothingButBlanksTakeTheirWidth) {
    PdfPrint print;
    auto& surface = print.surface();
    setFont(surface, QStringLiteral("DejaVu Sans Mono"), 10);
    surface.Scale(0, 0, 30, 32);
    print.printAt(1, 1, QStringLiteral(" "));
    print.printAt(2, 1, QString());
    print.printAt(3, 1, QStringLiteral("   "));
    surface.Print(QStringLiteral("Z"));

    const auto letters = print.finish();
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_EQ(letters[0].ch, u'Z');
    // Three blanks of a monospaced font are three letter widths.
    const QPointF corner = pagePoint(3, 1, 30, 32);
    EXPECT_NEAR(letters[0].box.left(), corner.x() + 3 * letters[0].box.width(), kTolerance);
}

// The box of one "M" in DejaVu Sans at `points`, printed at (at, at) of the scale
// (0, 0)-(extent, extent + 2); an empty box, and a failure, when the PDF holds more or less.
QRectF boxOfM(double points, double extent, double at) {
    PdfPrint print;
    auto& surface = print.surface();
    setFont(surface, QStringLiteral("DejaVu Sans"), points);
    surface.Scale(0, 0, extent, extent + 2);
    print.printAt(at, at, QStringLiteral("M"));
    const auto letters = print.finish();
    EXPECT_EQ(letters.size(), 1u) << points << " points";
    // Without this guard a wrong count would read from an empty list, since the EXPECT above does
    // not stop the function.
    return letters.size() == 1 ? letters[0].box : QRectF();
}

// Prints the same 20-point "M" on scales of 8, 136 and 2000 units and compares the boxes with the
// first one. The scale sets where a text goes, not how large it is. Even at 2000 units a cell is
// about four dots wide, so the surface accepts that grid too.
TEST(QtPrinterSurface, scaleNeverChangesTheLettersSize) {
    std::vector<QRectF> boxes;
    for (double extent : {8.0, 136.0, 2000.0})
        boxes.push_back(boxOfM(20, extent, 0));
    for (const QRectF& box : boxes) {
        EXPECT_NEAR(box.width(), boxes[0].width(), 0.05);
        EXPECT_NEAR(box.height(), boxes[0].height(), 0.05);
    }
}

// Checks one absolute height and two ratios. At 10 points the box is about 11.64 points high; 20
// and 40 points must then give two and four times that, with a tolerance that grows along with the
// size.
TEST(QtPrinterSurface, letterSizeFollowsThePointSize) {
    std::vector<double> heights;
    for (double points : {10.0, 20.0, 40.0})
        heights.push_back(boxOfM(points, 10, 1).height());
    // The box is the font's line height: for DejaVu Sans about 1.16 times the point size.
    EXPECT_NEAR(heights[0], 10 * 1.164, 0.3);
    EXPECT_NEAR(heights[1] / heights[0], 2.0, 0.02);
    EXPECT_NEAR(heights[2] / heights[0], 4.0, 0.04);
}

// One font request and the PostScript name it must embed. Where the expected name ends in a blank,
// the blank is part of the check: "DejaVuSerif " does not match a table that holds
// "DejaVuSerif-Bold".
struct FontCase {
    const char* name;
    const char* fontName;
    bool italic;
    bool bold;
    const char* embedded;  // the PostScript name pdffonts shows
};

class QtPrinterSurfaceFont : public testing::TestWithParam<FontCase> {};

TEST_P(QtPrinterSurfaceFont, usesTheChosenFamilyAndStyle) {
    const FontCase& c = GetParam();
    PdfPrint print;
    auto& surface = print.surface();
    setFont(surface, QString::fromUtf8(c.fontName), 11, c.italic, c.bold);
    surface.Scale(0, 0, 10, 12);
    print.printAt(1, 1, QStringLiteral("Abc"));
    // finish() has to come before pdfFonts(), as it is what writes the file. The three line ends
    // expected below are two heading lines and a single font: a style put together from a second
    // font would add a line.
    ASSERT_EQ(print.finish().size(), 3u);

    const QString fonts = pdfFonts(print.path());
    EXPECT_TRUE(fonts.contains(QString::fromUtf8(c.embedded))) << fonts.toStdString();
    EXPECT_EQ(fonts.count(QStringLiteral("\n")), 3) << "one font only:\n" << fonts.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Styles, QtPrinterSurfaceFont,
    testing::Values(FontCase{"plain", "DejaVu Serif", false, false, "DejaVuSerif "},
                    FontCase{"bold", "DejaVu Serif", false, true, "DejaVuSerif-Bold "},
                    FontCase{"italic", "DejaVu Serif", true, false, "DejaVuSerif-Italic "},
                    FontCase{"boldItalic", "DejaVu Serif", true, true, "DejaVuSerif-BoldItalic"},
                    FontCase{"otherCase", "dejavu sans mono", false, false, "DejaVuSansMono "},
                    FontCase{"unknownName", "Gibt Es Nicht", false, false, "DejaVuSans "},
                    FontCase{"emptyName", "", false, false, "DejaVuSans "}),
    testcases::caseName);

TEST(QtPrinterSurfaceFont, withoutANameThePrintTakesTheDefaultFamily) {
    // The default family is looked up when the first letter needs it, not when the surface is
    // made: a surface never told a name still prints in it, not in the program's own font.
    const QFont programFont = QGuiApplication::font();
    QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Serif")));
    // The guard puts the program's font back on every way out of the test, also when an ASSERT
    // returns early; otherwise later tests would run with the serif font. That font is chosen here
    // because a surface that wrongly took the program's font would then embed DejaVuSerif.
    const auto restore = qScopeGuard([&] { QGuiApplication::setFont(programFont); });
    PdfPrint print;
    auto& surface = print.surface();
    surface.FontSize(11);
    surface.Scale(0, 0, 10, 12);
    print.printAt(1, 1, QStringLiteral("Abc"));
    ASSERT_EQ(print.finish().size(), 3u);
    const QString fonts = pdfFonts(print.path());
    EXPECT_TRUE(fonts.contains(QStringLiteral("DejaVuSans "))) << fonts.toStdString();
}

struct FallbackCase {
    const char* name;
    char32_t letter;
};

class QtPrinterSurfaceFallback : public testing::TestWithParam<FallbackCase> {};

// An installed family whose font has no glyph for `letter`; empty when every one has it.
QString familyWithout(char32_t letter) {
    // Looks for a family whose own font lacks the letter but has "A". The comparison of names
    // drops families for which Qt hands out some other font, whose glyphs would say nothing about
    // the family asked for. "A" is needed because the test prints it in front of the letter, so
    // that the chosen font is embedded as well.
    for (const QString& family : PrinterFonts::families()) {
        QFont font(family);
        font.setPointSize(12);
        const QRawFont raw = QRawFont::fromFont(font);
        if (raw.familyName() == family && raw.supportsCharacter(letter) == false &&
            raw.supportsCharacter(U'A'))
            return family;
    }
    return {};
}

TEST_P(QtPrinterSurfaceFallback, drawsALetterTheFontLacksFromAnotherFont) {
    const char32_t letter = GetParam().letter;
    // Where every installed family has the letter, it must still come out as itself.
    QString family = familyWithout(letter);
    // Which fonts are installed differs between machines. Where a family without the letter is
    // found, two fonts must be embedded, which makes four lines; otherwise DejaVu Sans is used and
    // three lines are expected.
    const bool needsFallback = !family.isEmpty();
    if (!needsFallback)
        family = QStringLiteral("DejaVu Sans");
    PdfPrint print;
    auto& surface = print.surface();
    setFont(surface, family, 12);
    surface.Scale(0, 0, 10, 12);
    const QString text = QString::fromUcs4(&letter, 1);
    print.printAt(1, 1, QStringLiteral("A") + text);

    const auto letters = print.finish();
    ASSERT_EQ(letters.size(), 2u) << family.toStdString();
    EXPECT_EQ(letters[1].ch, text.at(0));
    // A box with some width shows that a real glyph was drawn, not a character that is in the text
    // but takes no room.
    EXPECT_GT(letters[1].box.width(), 0.5);
    // pdffonts prints two heading lines and one line per embedded font: with a fallback, the
    // chosen font and the one that has the letter.
    const QString fonts = pdfFonts(print.path());
    EXPECT_EQ(fonts.count(QStringLiteral("\n")), needsFallback ? 4 : 3)
        << family.toStdString() << "\n"
        << fonts.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Letters, QtPrinterSurfaceFallback,
                         testing::Values(FallbackCase{"euro", U'€'}, FallbackCase{"sharpS", U'ß'},
                                         FallbackCase{"cyrillicZhe", U'Ж'}),
                         testcases::caseName);

// A grid as the print commands send it: every cell's character on its own, blanks between,
// rows set by CurrentY, a letter that needs a fallback font, and a caption under it.
namespace grid {

const QString kFamily = QStringLiteral("DejaVu Math TeX Gyre");
constexpr double kPoints = 9;
constexpr double kCaptionPoints = 12;
// A scale of 48 × 50 units holds columns 1 to 40, rows 0 to 11 and the caption in row 13, so
// nothing of the grid is clipped and all of it can be compared.
constexpr double E = 48;
constexpr int kRows = 12;
constexpr int kColumns = 40;
constexpr int kCaptionRow = 13;
const QString kPattern = QStringLiteral("#Grüß#Жук€");
const QString kCaption = QStringLiteral("Grüß Жук €");

// The letter in cell (col, row), or a blank.
QString cell(int col, int row) {
    // Three of any five neighbouring columns are set, since 3 × col runs through all remainders of
    // 5. That makes 24 letters in a row of 40 and 288 in twelve rows. In row 0, column 1 gives 3
    // and stays blank, while column 2 gives 6 % 5 = 1 and shows the pattern's second character,
    // "G". Columns count from 1; column 0 would index the pattern at -1.
    const bool set = (row * 7 + col * 3) % 5 < 3;
    return set ? QString(kPattern.at((col - 1) % kPattern.size())) : QStringLiteral(" ");
}

}  // namespace grid

// Sends the grid through the surface the way a print command does. CurrentY is set once for a row
// and holds for its 40 texts, because Print() leaves it alone, whereas CurrentX is set for each
// cell, blanks included. The larger caption size is set after the grid and must not change letters
// already printed. The font table is returned through the pointer, which has to be valid.
std::vector<Letter> printGrid(QString* fonts) {
    PdfPrint print;
    auto& surface = print.surface();
    setFont(surface, grid::kFamily, grid::kPoints);
    surface.Scale(0, 0, grid::E, grid::E + 2);
    for (int row = 0; row < grid::kRows; ++row) {
        surface.CurrentY(row);
        for (int col = 1; col <= grid::kColumns; ++col) {
            surface.CurrentX(col);
            surface.Print(grid::cell(col, row));
        }
    }
    surface.FontSize(grid::kCaptionPoints);
    print.printAt(0, grid::kCaptionRow, grid::kCaption);
    const auto letters = print.finish();
    *fonts = pdfFonts(print.path());
    return letters;
}

// The same grid drawn the plain way, one QPainter::drawText per text into a PDF of the same
// page and resolution, each at the place that the scale gives its cell: Qt's own layout of
// every letter, fallback fonts included.
std::vector<Letter> drawGridTextByText(QString* fonts) {
    FixtureFolder folder;
    const QString path = folder.filePath(QStringLiteral("bezug.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(testLayout());
    // The printable area in dots: 6.70 × 9.72 inches at 1200 dpi are 8040 × 11664. One unit is
    // then 8040 / 48 = 167.5 dots across and 11664 / 50 = 233.28 dots down.
    const QSizeF area =
        printer.pageLayout().paintRect(QPageLayout::Inch).size() * printer.resolution();
    const double unitX = area.width() / grid::E;
    const double unitY = area.height() / (grid::E + 2);
    {
        // The writer and the painter live in a block of their own. At its end the painter goes
        // first and then the writer, which completes the file; pdfFonts() and lettersOf() read it
        // after that.
        QPdfWriter writer(path);
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        QPainter painter(&writer);
        painter.setPen(Qt::black);
        QFont font;
        font.setFamily(PrinterFonts::resolve(grid::kFamily, PrinterFonts::families()));
        font.setPointSizeF(grid::kPoints);
        painter.setFont(font);
        // drawText() takes the baseline, but a cell is given by its top-left corner, so the ascent
        // is added. The metrics are taken for the printer, which gives the ascent in its dots;
        // without a device it would be in screen pixels and the rows would sit too high.
        const double ascent = QFontMetricsF(font, &printer).ascent();
        for (int row = 0; row < grid::kRows; ++row) {
            for (int col = 1; col <= grid::kColumns; ++col) {
                const QString text = grid::cell(col, row);
                // Blanks leave no box in the PDF, so skipping them does not change the comparison.
                // The surface gets them all the same, to show that they do no harm there.
                if (text != u" ")
                    painter.drawText(QPointF(col * unitX, row * unitY + ascent), text);
            }
        }
        font.setPointSizeF(grid::kCaptionPoints);
        painter.setFont(font);
        painter.drawText(
            QPointF(0, grid::kCaptionRow * unitY + QFontMetricsF(font, &printer).ascent()),
            grid::kCaption);
    }
    *fonts = pdfFonts(path);
    return lettersOf(path);
}

// One-letter texts are looked up by their low byte first: "A" (U+0041) and "Ł" (U+0141) share
// one, and each must still be drawn as itself, with its own width.
TEST(QtPrinterSurface, lettersSharingALowByteAreEachDrawnAsThemselvesWithTheirOwnWidth) {
    PdfPrint print;
    auto& surface = print.surface();
    setFont(surface, QStringLiteral("DejaVu Sans"), 24);
    surface.Scale(0, 0, 50, 52);
    // The order covers all four changes between the two letters: A to Ł, Ł to Ł, Ł to A and A to
    // A. A lookup by the low byte, 0x41 for both, that forgot to compare the whole character would
    // draw the wrong letter at one of these steps, or move on by the wrong width.
    const QString sequence = QStringLiteral("AŁŁAAŁ");
    surface.CurrentX(2);
    surface.CurrentY(10);
    for (const QChar letter : sequence)
        surface.Print(QString(letter));

    const auto letters = print.finish();
    ASSERT_EQ(letters.size(), static_cast<std::size_t>(sequence.size()));
    for (std::size_t i = 0; i < letters.size(); ++i) {
        EXPECT_EQ(letters[i].ch, sequence.at(static_cast<qsizetype>(i))) << i;
        if (i > 0) {
            EXPECT_NEAR(letters[i].box.left(), letters[i - 1].box.right(), 0.5) << i;
        }
    }
}

/// The same letters in the same order, each in the same box within 0.05 points (its height too
/// where `heights`).
void expectSameLetters(const std::vector<Letter>& actual, const std::vector<Letter>& expected,
                       bool heights) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].ch, expected[i].ch) << i;
        EXPECT_NEAR(actual[i].box.left(), expected[i].box.left(), 0.05) << i;
        EXPECT_NEAR(actual[i].box.top(), expected[i].box.top(), 0.05) << i;
        EXPECT_NEAR(actual[i].box.width(), expected[i].box.width(), 0.05) << i;
        if (heights) {
            EXPECT_NEAR(actual[i].box.height(), expected[i].box.height(), 0.05) << i;
        }
    }
}

TEST(QtPrinterSurface, glyphRunsPutTheSameLettersInTheSameBoxesAsTextByText) {
    QString textItemFonts;
    QString glyphRunFonts;
    const auto expected = drawGridTextByText(&textItemFonts);
    const auto actual = printGrid(&glyphRunFonts);
    ASSERT_GT(expected.size(), 250u);
    expectSameLetters(actual, expected, /*heights=*/true);
    // Both embed the chosen font and the fallback for the Cyrillic letters.
    EXPECT_EQ(glyphRunFonts.count(u'\n'), textItemFonts.count(u'\n'));
    EXPECT_GE(glyphRunFonts.count(u'\n'), 4) << glyphRunFonts.toStdString();
}

// Cells of a 20 × 6 grid, printed twice: at (col, row) and at (col, row + 8), either each cell's
// two copies one after the other (as the postcards print, so consecutive texts alternate between
// two baselines) or all of the upper grid first.
std::vector<Letter> printTwoGrids(bool copiesInTurn) {
    PdfPrint print;
    auto& surface = print.surface();
    setFont(surface, QStringLiteral("DejaVu Sans"), 9);
    surface.Scale(0, 0, 24, 26);
    const QString pattern = QStringLiteral("Grüß");
    const auto cell = [&](int col, int row, int copy) {
        // Leaves out a quarter of the cells, so that neighbours are not always one column apart.
        // Fifteen of the 20 columns remain in each row; six rows in two copies make 180 letters,
        // above the 150 the test asks for.
        if ((row * 5 + col * 3) % 4 == 0)
            return;
        print.printAt(col, row + 8 * copy, QString(pattern.at(col % pattern.size())));
    };
    // When the copies are printed in turn, both texts of a cell go out before the next cell.
    // Otherwise the lower copies follow in the second loop, and consecutive texts stay on one row.
    for (int row = 0; row < 6; ++row) {
        for (int col = 1; col <= 20; ++col) {
            cell(col, row, 0);
            if (copiesInTurn)
                cell(col, row, 1);
        }
    }
    if (!copiesInTurn) {
        for (int row = 0; row < 6; ++row) {
            for (int col = 1; col <= 20; ++col)
                cell(col, row, 1);
        }
    }
    auto letters = print.finish();
    // Brings both variants into reading order, since the order of printing may show in the PDF.
    // Tops within half a point count as one row; the rows lie about 27 points apart, so two of
    // them cannot be taken for one.
    std::sort(letters.begin(), letters.end(), [](const Letter& a, const Letter& b) {
        if (std::abs(a.box.top() - b.box.top()) > 0.5)
            return a.box.top() < b.box.top();
        return a.box.left() < b.box.left();
    });
    return letters;
}

TEST(QtPrinterSurface, textsAlternatingBetweenBaselinesLandWhereTheyLandInRowOrder) {
    const auto expected = printTwoGrids(false);
    const auto actual = printTwoGrids(true);
    ASSERT_GT(expected.size(), 150u);
    expectSameLetters(actual, expected, /*heights=*/false);
}

// The size asked for and the size whose output it must equal. The test prints an "M" at both and
// compares the heights, so it needs no fixed number for the height of the smallest letter.
struct SizeCase {
    const char* name;
    double points;
    double drawnPoints;
};

class QtPrinterSurfaceSize : public testing::TestWithParam<SizeCase> {};

// Sizes Qt cannot draw (none, negative, not a number) come out at the smallest size, so the
// picture still shows rather than vanish without a word.
TEST_P(QtPrinterSurfaceSize, drawsSizesOutOfRangeAtTheNearestSizeThatCanBeDrawn) {
    std::vector<double> heights;
    for (double points : {GetParam().points, GetParam().drawnPoints})
        heights.push_back(boxOfM(points, 10, 1).height());
    EXPECT_NEAR(heights[0], heights[1], 0.01);
}

INSTANTIATE_TEST_SUITE_P(Sizes, QtPrinterSurfaceSize,
                         testing::Values(SizeCase{"zero", 0, 1}, SizeCase{"negative", -7, 1},
                                         SizeCase{"belowOne", 0.25, 1},
                                         SizeCase{"notANumber", std::nan(""), 1}),
                         testcases::caseName);

TEST(QtPrinterSurface, endDocWithoutAnyOutputSaysThereIsNothingAndWritesNothing) {
    PdfPrint print;
    const auto outcome = print.surface().EndDoc();
    EXPECT_EQ(outcome.status, Status::Failed);
    EXPECT_FALSE(said(outcome).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(print.path()));
}

// Four letters are placed off the paper itself, not just in its margins. On this scale x = 25 lies
// at about 42.5 + 25 / 20 × 482 = 645 points, beyond the A4 width of 595, and x = -5 at about -78;
// the rows -4 and 30 miss the height of 842 in the same way. Being clipped is no failure: the
// document is saved with the one letter that fits.
TEST(QtPrinterSurface, outputOutsideThePageIsClipped) {
    PdfPrint print;
    auto& surface = print.surface();
    setFont(surface, QStringLiteral("DejaVu Sans"), 10);
    surface.Scale(0, 0, 20, 22);
    print.printAt(-5, 3, QStringLiteral("L"));
    print.printAt(25, 3, QStringLiteral("R"));
    print.printAt(3, -4, QStringLiteral("O"));
    print.printAt(3, 30, QStringLiteral("U"));
    print.printAt(3, 3, QStringLiteral("M"));

    const auto letters = print.finish();
    ASSERT_EQ(letters.size(), 1u);
    EXPECT_EQ(letters[0].ch, u'M');
}

// The file must not appear while the document is still being drawn, and no failure may be pending
// at that point. It is there once finish() has ended the document.
TEST(QtPrinterSurface, writesNothingBeforeEndDoc) {
    PdfPrint print;
    auto& surface = print.surface();
    setFont(surface, QStringLiteral("DejaVu Sans"), 10);
    surface.Scale(0, 0, 20, 22);
    print.printAt(1, 1, QStringLiteral("A"));
    print.printAt(2, 1, QStringLiteral("B"));
    EXPECT_FALSE(QFileInfo::exists(print.path()));
    EXPECT_EQ(surface.failure(), std::nullopt);

    const auto letters = print.finish();
    EXPECT_EQ(letters.size(), 2u);
}

// How much is printed before the document is dropped: the letter size, the extent E of the scale
// (0, 0)-(E, E + 2), and the rows that get a word.
struct KillDocCase {
    const char* name;
    double points;
    double scale;
    int firstRow;
    int rows;
};

class QtPrinterSurfaceKillDoc : public testing::TestWithParam<KillDocCase> {};

// A killed document leaves no file, and none of its rows to the next document: also not the
// rows it has already painted, which wait in glyph runs the page does not have yet.
TEST_P(QtPrinterSurfaceKillDoc, leavesNoFileAndTheNextDocumentStartsFresh) {
    const KillDocCase& c = GetParam();
    PdfPrint print;
    auto& surface = print.surface();
    setFont(surface, QStringLiteral("DejaVu Sans"), c.points);
    surface.Scale(0, 0, c.scale, c.scale + 2);
    for (int row = c.firstRow; row < c.firstRow + c.rows; ++row)
        print.printAt(1, row, QStringLiteral("Weg"));
    surface.KillDoc();
    EXPECT_FALSE(QFileInfo::exists(print.path()));

    // Font and scale are not set again, so they have to outlast KillDoc(). Each row left over from
    // the dropped document would add three letters to the two expected here, and in the case with
    // thirty rows this text stands on a row that was used before.
    print.printAt(1, 2, QStringLiteral("Da"));
    const auto letters = print.finish();
    ASSERT_EQ(letters.size(), 2u);
    EXPECT_EQ(letters[0].ch, u'D');
    EXPECT_EQ(letters[1].ch, u'a');
}

INSTANTIATE_TEST_SUITE_P(Documents, QtPrinterSurfaceKillDoc,
                         testing::Values(KillDocCase{"oneRow", 10, 20, 1, 1},
                                         KillDocCase{"manyRowsPainted", 6, 40, 0, 30}),
                         testcases::caseName);

// Ends two documents on one surface. The font, its size and the scale are set once; the second
// letter must have the same family, the height of the first text and the place that the old scale
// gives it. Both go to the same path, so a count of one shows that the second file replaced the
// first and carried none of its text over.
TEST(QtPrinterSurface, aSecondDocumentKeepsFontAndScaleButNotTheFirstOnesText) {
    PdfPrint print;
    auto& surface = print.surface();
    setFont(surface, QStringLiteral("DejaVu Sans Mono"), 18);
    surface.Scale(0, 0, 20, 22);
    print.printAt(1, 1, QStringLiteral("Erst"));
    const auto first = print.finish();
    ASSERT_EQ(first.size(), 4u);

    print.printAt(5, 7, QStringLiteral("Z"));
    const auto second = print.finish();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].ch, u'Z');
    const QPointF corner = pagePoint(5, 7, 20, 22);
    EXPECT_NEAR(second[0].box.left(), corner.x(), kTolerance);
    EXPECT_NEAR(second[0].box.top(), corner.y(), kTolerance);
    EXPECT_NEAR(second[0].box.height(), first[0].box.height(), 0.05);
    EXPECT_TRUE(pdfFonts(print.path()).contains(QStringLiteral("DejaVuSansMono ")));
}

TEST(QtPrinterSurface, aScaleWithoutAreaFailsTheDocumentAndEndDocSaysSo) {
    PdfPrint print;
    auto& surface = print.surface();
    surface.Scale(0, 0, 0, 2);
    print.printAt(1, 1, QStringLiteral("A"));
    ASSERT_TRUE(surface.failure().has_value());
    const auto outcome = surface.EndDoc();
    EXPECT_EQ(outcome.status, Status::Failed);
    EXPECT_TRUE(said(outcome).contains(QStringLiteral("Maßstab"))) << said(outcome).toStdString();
    EXPECT_FALSE(QFileInfo::exists(print.path()));
    EXPECT_EQ(surface.failure(), std::nullopt);
}

// The checks before a text is placed are done once while nothing changes; a scale or a page set
// after the first letters still counts for the next one.
TEST(QtPrinterSurface, aScaleOrPageThatChangesAfterTheFirstLettersIsCheckedForTheNextOne) {
    PdfPrint print;
    auto& surface = print.surface();
    surface.Scale(0, 0, 20, 22);
    print.printAt(1, 1, QStringLiteral("A"));
    print.printAt(2, 1, QStringLiteral("B"));
    ASSERT_EQ(surface.failure(), std::nullopt);
    surface.Scale(0, 0, 0, 22);
    print.printAt(3, 1, QStringLiteral("C"));
    ASSERT_TRUE(surface.failure().has_value());
    EXPECT_TRUE(said(*surface.failure()).contains(QStringLiteral("Maßstab")))
        << said(*surface.failure()).toStdString();
    EXPECT_EQ(surface.EndDoc().status, Status::Failed);

    // A grid of 1000 × 1002 cells fits A4 at 1200 dpi; at 72 dpi a cell is smaller than a dot.
    surface.Scale(0, 0, 1000, 1002);
    print.printAt(1, 1, QStringLiteral("A"));
    ASSERT_EQ(surface.failure(), std::nullopt);
    surface.printer().setResolution(72);
    surface.setPageLayout(testLayout());
    print.printAt(2, 1, QStringLiteral("B"));
    ASSERT_TRUE(surface.failure().has_value());
    EXPECT_TRUE(said(*surface.failure()).contains(QStringLiteral("Druckpunkt")))
        << said(*surface.failure()).toStdString();
    EXPECT_EQ(surface.EndDoc().status, Status::Failed);
}
TEST(QtPrinterSurface, listsTheInstalledFamiliesSortedAndOnce) {
    QtPrinterSurface surface(QtPrinterSurface::Destination::noPrinter());
    const int count = surface.FontCount();
    ASSERT_GT(count, 0);
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(surface.Fonts(i));
    EXPECT_TRUE(names.contains(QStringLiteral("DejaVu Sans")));
    for (int i = 1; i < count; ++i) {
        EXPECT_LT(names[i - 1].compare(names[i], Qt::CaseInsensitive), 0)
            << names[i - 1].toStdString() << " / " << names[i].toStdString();
    }
    for (const QString& name : names)
        EXPECT_FALSE(name.contains(QLatin1Char('['))) << name.toStdString();
    EXPECT_EQ(surface.Fonts(count), QString());
    EXPECT_EQ(surface.Fonts(-1), QString());
}

// Lists hidden entries too, so that a temporary file left behind would show. The result is sorted
// by name, and the expected lists have to be written in that order.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

// Prints one word at cell (1, 1) of a 20 × 22 scale in a known font, and leaves the document open.
// Since it sets all it needs, it also works as the first output on a fresh surface or after
// another document.
void printWord(PrinterSurface& surface, const QString& word) {
    setFont(surface, QStringLiteral("DejaVu Sans"), 10);
    surface.Scale(0, 0, 20, 22);
    surface.CurrentX(1);
    surface.CurrentY(1);
    surface.Print(word);
}

TEST(QtPrinterSurface, withoutPrinterSavesAPdfNamedAfterThePictureAndSaysWhere) {
    FixtureFolder folder;
    folder.write("Bild.dov.pdf", "alt");
    QtPrinterSurface surface(QtPrinterSurface::Destination::noPrinter(folder.path()));
    surface.printer().setPageLayout(testLayout());
    surface.DocumentName(QStringLiteral("/daten/bilder/Bild.dov"));
    printWord(surface, QStringLiteral("Neu"));
    EXPECT_EQ(entriesOf(folder.path()), QStringList{"Bild.dov.pdf"}) << "nothing before EndDoc";

    const auto outcome = surface.EndDoc();
    const QString saved = QDir(folder.path()).absoluteFilePath("Bild.dov (2).pdf");
    EXPECT_EQ(outcome.status, Status::SavedAsPdf);
    EXPECT_EQ(said(outcome), QStringLiteral("Es ist kein Drucker eingerichtet. Der Ausdruck "
                                            "wurde als PDF-Datei „%1“ gespeichert.")
                                 .arg(saved));
    const auto letters = lettersOf(saved);
    ASSERT_EQ(letters.size(), 3u);
    EXPECT_EQ(letters[0].ch, u'N');
    QFile old(folder.filePath("Bild.dov.pdf"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "alt");

    // The next print takes the next name.
    printWord(surface, QStringLiteral("Noch"));
    EXPECT_EQ(surface.EndDoc().status, Status::SavedAsPdf);
    EXPECT_EQ(entriesOf(folder.path()),
              (QStringList{"Bild.dov (2).pdf", "Bild.dov (3).pdf", "Bild.dov.pdf"}));
}

// The folder the window shows: the picture's, not the process's working folder.
TEST(QtPrinterSurface, withoutPrinterWritesIntoThePicturesFolder) {
    FixtureFolder current;
    FixtureFolder pictures;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    QtPrinterSurface surface(QtPrinterSurface::Destination::noPrinter());
    surface.DocumentName(pictures.filePath(QStringLiteral("Karte.kif")));
    printWord(surface, QStringLiteral("Hier"));
    const auto outcome = surface.EndDoc();
    QDir::setCurrent(before);
    EXPECT_EQ(outcome.status, Status::SavedAsPdf) << said(outcome).toStdString();
    EXPECT_EQ(entriesOf(pictures.path()), QStringList{"Karte.kif.pdf"});
    EXPECT_EQ(entriesOf(current.path()), QStringList());
    EXPECT_TRUE(said(outcome).contains(
        QStringLiteral("„%1“").arg(QDir(pictures.path()).absoluteFilePath("Karte.kif.pdf"))))
        << said(outcome).toStdString();
}

// Sets HOME (and with it the documents folder) for as long as it lives.
class OtherHome {
public:
    // The old values are read in the initializer list, before the body changes the environment.
    // The documents folder is looked up from these variables, so an object of this class has to
    // exist before the first lookup and for as long as the print runs.
    explicit OtherHome(const QString& home)
        : home_(qgetenv("HOME")),
          config_(qgetenv("XDG_CONFIG_HOME")),
          documents_(qgetenv("XDG_DOCUMENTS_DIR")) {
        qputenv("HOME", QFile::encodeName(home));
        // No user-dirs.dirs of the machine's decides where the documents go.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
        qunsetenv("XDG_DOCUMENTS_DIR");
    }
    ~OtherHome() {
        qputenv("HOME", home_);
        restore("XDG_CONFIG_HOME", config_);
        restore("XDG_DOCUMENTS_DIR", documents_);
    }

private:
    static void restore(const char* name, const QByteArray& value) {
        // qgetenv() gives a null array for a variable that was not set and an empty one for a
        // variable set to nothing. The difference is kept, because for many programs the two do
        // not mean the same.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray home_;
    QByteArray config_;
    QByteArray documents_;
};

TEST(QtPrinterSurface, withoutPrinterAPictureFolderThatTakesNoFileSendsThePrintToTheDocuments) {
    FixtureFolder home;
    FixtureFolder pictures;
    pictures.write("datei", "inhalt");
    const OtherHome other(home.path());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(documents.startsWith(home.path())) << documents.toStdString();
    ASSERT_FALSE(QFileInfo::exists(documents));

    // A folder below a regular file, which no one can write into, as root neither.
    QtPrinterSurface surface(QtPrinterSurface::Destination::noPrinter());
    surface.DocumentName(pictures.filePath(QStringLiteral("datei/Bild.dov")));
    printWord(surface, QStringLiteral("Dort"));
    const auto outcome = surface.EndDoc();
    EXPECT_EQ(outcome.status, Status::SavedAsPdf) << said(outcome).toStdString();
    const QString saved = QDir(documents).absoluteFilePath("Bild.dov.pdf");
    EXPECT_EQ(lettersOf(saved).size(), 4u);
    // Where it went and why there.
    for (const QString& part :
         {QStringLiteral("Es ist kein Drucker eingerichtet."),
          QStringLiteral("„%1“").arg(pictures.filePath(QStringLiteral("datei"))),
          QStringLiteral("kein Ordner"), QStringLiteral("im Ordner für Dokumente"),
          QStringLiteral("„%1“").arg(saved)}) {
        EXPECT_TRUE(said(outcome).contains(part))
            << said(outcome).toStdString() << "\nlacks: " << part.toStdString();
    }
    EXPECT_EQ(entriesOf(pictures.path()), QStringList{"datei"});
}

// A picture's name and the names two prints in a row must get. The second differs from the first
// because the first file already exists.
struct SavedNameCase {
    const char* name;
    QString pictureName;
    QStringList saved;  // the names of two prints one after the other
};

class QtPrinterSurfaceSavedName : public testing::TestWithParam<SavedNameCase> {};

// Names are taken as they are: placeholders stay letters, and a name too long for a PDF's name
// is cut short rather than refused.
TEST_P(QtPrinterSurfaceSavedName, savesEachPrintUnderTheNameItsMessageGives) {
    const SavedNameCase& c = GetParam();
    FixtureFolder folder;
    QtPrinterSurface surface(QtPrinterSurface::Destination::noPrinter());
    surface.DocumentName(folder.filePath(c.pictureName));
    for (const QString& name : c.saved) {
        printWord(surface, QStringLiteral("Name"));
        const auto outcome = surface.EndDoc();
        const QString path = QDir(folder.path()).absoluteFilePath(name);
        EXPECT_EQ(outcome.status, Status::SavedAsPdf) << said(outcome).toStdString();
        EXPECT_EQ(said(outcome), QStringLiteral("Es ist kein Drucker eingerichtet. Der Ausdruck "
                                                "wurde als PDF-Datei „") +
                                     path + QStringLiteral("“ gespeichert."));
        EXPECT_EQ(lettersOf(path).size(), 4u) << name.toStdString();
    }
    QStringList expected = c.saved;
    expected.sort();
    EXPECT_EQ(entriesOf(folder.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, QtPrinterSurfaceSavedName,
    testing::Values(
        SavedNameCase{"placeholder", "bild%1.dov", {"bild%1.dov.pdf", "bild%1.dov (2).pdf"}},
        SavedNameCase{
            "twoPlaceholders", "%2 und %1.dov", {"%2 und %1.dov.pdf", "%2 und %1.dov (2).pdf"}},
        SavedNameCase{"tooLong",
                      QString(248, u'b') + ".dov",
                      {QString(248, u'b') + ".do.pdf", QString(247, u'b') + " (2).pdf"}}),
    testcases::caseName);

TEST(QtPrinterSurface, killDocWithoutPrinterLeavesTheFolderAsItWas) {
    FixtureFolder folder;
    QtPrinterSurface surface(QtPrinterSurface::Destination::noPrinter(folder.path()));
    surface.DocumentName(QStringLiteral("Bild.dov"));
    printWord(surface, QStringLiteral("Weg"));
    surface.KillDoc();
    EXPECT_EQ(entriesOf(folder.path()), QStringList());
}

// One way to name a target that cannot be written. The flag decides whether the path is given as
// the folder for a print without a printer or as the PDF file itself; the message opens
// differently in the two cases but must name the same place.
struct UnwritableCase {
    const char* name;
    /// A PDF named after the picture in this folder, or the PDF file of this path; either
    /// below the fixture's regular file "datei".
    bool noPrinter;
    const char* belowFixture;
    /// How the message begins.
    const char* opening;
};

class QtPrinterSurfaceUnwritable : public testing::TestWithParam<UnwritableCase> {};

// Root may write anywhere file modes allow nothing, so the unwritable place is one whose path
// runs through a regular file: no one can create a file there.
TEST_P(QtPrinterSurfaceUnwritable, failsNamingThePlaceAndLeavesNothing) {
    const UnwritableCase& c = GetParam();
    FixtureFolder fixture;
    fixture.write("datei", "inhalt");
    const QString place = fixture.filePath(QString::fromUtf8(c.belowFixture));
    QtPrinterSurface surface(c.noPrinter ? QtPrinterSurface::Destination::noPrinter(place)
                                         : QtPrinterSurface::Destination::pdfFile(place));
    surface.DocumentName(QStringLiteral("Bild.dov"));
    printWord(surface, QStringLiteral("Nie"));

    const auto outcome = surface.EndDoc();
    EXPECT_EQ(outcome.status, Status::Failed);
    EXPECT_TRUE(said(outcome).startsWith(QString::fromUtf8(c.opening)))
        << said(outcome).toStdString();
    EXPECT_TRUE(said(outcome).contains(QStringLiteral("„%1“").arg(place)))
        << said(outcome).toStdString();
    EXPECT_TRUE(said(outcome).contains(QStringLiteral("kein Ordner")))
        << said(outcome).toStdString();
    EXPECT_TRUE(said(outcome).endsWith(QStringLiteral("Es wurde nichts gedruckt.")))
        << said(outcome).toStdString();
    EXPECT_EQ(entriesOf(fixture.path()), QStringList{"datei"});
    EXPECT_EQ(surface.failure(), std::nullopt) << "the next document starts afresh";
}

INSTANTIATE_TEST_SUITE_P(
    Places, QtPrinterSurfaceUnwritable,
    testing::Values(UnwritableCase{"withoutPrinterAFolder", true, "datei/ordner",
                                   "Es ist kein Drucker eingerichtet"},
                    UnwritableCase{"aPdfFile", false, "datei/druck.pdf", "Die PDF-Datei „"}),
    testcases::caseName);

// Answers the printer dialog once it is open: `answer` gets the dialog.
template <typename Answer>
void whenTheDialogOpens(Answer answer) {
    // ShowPrinter() does not return while its dialog is open, so the answer has to come from a
    // timer that runs in the dialog's own event loop. Call this before the dialog is opened. The
    // timer looks every 10 ms for a modal window and goes on until one appears, so use it where a
    // dialog is sure to come.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            // Stopped before the answer runs, because an answer may open a further dialog and the
            // timer would then fire into that one. It is deleted later since it is still inside
            // its own signal here.
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start(10);
}

// The surface says so; the print command then ends the print before anything is drawn.
TEST(QtPrinterSurface, cancellingThePrinterDialogKeepsThePrinterAndSaysTheUserCancelled) {
    PdfPrint print;
    auto& surface = print.surface();
    // The first document is dropped, so that the surface has been used before the dialog opens.
    // The page, the target file, the font and the scale must all be unchanged after the cancelled
    // dialog.
    printWord(surface, QStringLiteral("Vor"));
    surface.KillDoc();
    whenTheDialogOpens([](QWidget* dialog) { QMetaObject::invokeMethod(dialog, "reject"); });
    EXPECT_FALSE(surface.ShowPrinter());

    EXPECT_EQ(surface.printer().outputFileName(), print.path());
    EXPECT_EQ(surface.printer().pageLayout().margins(QPageLayout::Millimeter),
              testLayout().margins(QPageLayout::Millimeter));
    EXPECT_FALSE(QFileInfo::exists(print.path()));
    // CurrentX is set but CurrentY is not: it still has the row from printWord(). The six letters
    // of "Weiter" show that the surface can print on after a cancel.
    surface.CurrentX(1);
    surface.Print(QStringLiteral("Weiter"));
    EXPECT_EQ(print.finish().size(), 6u);
}

TEST(QtPrinterSurface, cancellingThePrinterDialogEndsThePrintCommandBeforeAnythingIsWritten) {
    FixtureFolder folder;
    const QString picture = folder.write(
        QStringLiteral("bild.dov"), GraphicBytes::header(16) + GraphicBytes::data(16, {{0, 0x81}}));
    QtPrinterSurface surface(QtPrinterSurface::Destination::noPrinter());
    whenTheDialogOpens([](QWidget* dialog) { QMetaObject::invokeMethod(dialog, "reject"); });
    const PrintRequest request{QStringLiteral("AB"), QStringLiteral("DejaVu Sans"),
                               QStringLiteral("10"), QStringLiteral("normal")};
    const auto result = PrintCommand::run(PrintKind::SingleSheet, request,
                                          {PictureFile::fromPath(picture), 1}, true, surface);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value().status, Status::Discarded);
    EXPECT_EQ(said(result.value()), QStringLiteral("Der Druck wurde abgebrochen."));
    EXPECT_EQ(entriesOf(folder.path()), QStringList{"bild.dov"});
}

// The file name field of the printer dialog, once it is open.
void chooseFileInTheDialog(const QString& path, bool* answered) {
    // The flag is written through a pointer while the dialog is open, so it has to outlive
    // ShowPrinter(). It stays false when the dialog has no field of this name; the callers check
    // it, so that a changed dialog is not mistaken for a fault in the surface.
    whenTheDialogOpens([path, answered](QWidget* dialog) {
        auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        if (fileName != nullptr) {
            fileName->setText(path);
            *answered = true;
        }
        // Qt asks before it takes a file that exists; the question is answered "Ja". The
        // timer goes with the dialog.
        auto* confirm = new QTimer(dialog);
        // This timer must be running before the dialog is accepted, because accept may open the
        // question about an existing file and wait for its answer. It reacts to a message box
        // other than the dialog itself and clicks once.
        QObject::connect(confirm, &QTimer::timeout, [confirm, dialog] {
            QWidget* top = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && top != dialog) {
                confirm->stop();
                box->button(QMessageBox::Yes)->click();
            }
        });
        confirm->start(10);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

TEST(QtPrinterSurface, aFileChosenInThePrinterDialogTakesThisPrintAndTheNextTakesAFreeName) {
    PdfPrint print;
    auto& surface = print.surface();
    FixtureFolder chosenFolder;
    const QString chosen = chosenFolder.filePath("gewaehlt.pdf");
    bool answered = false;
    chooseFileInTheDialog(chosen, &answered);
    ASSERT_TRUE(surface.ShowPrinter());
    ASSERT_TRUE(answered) << "the dialog has no file name field";

    // The second print would replace the first one's file, which no dialog confirmed.
    const QString second = chosenFolder.filePath("gewaehlt (2).pdf");
    const struct {
        const char* word;
        QString file;
        QString message;
    } prints[] = {
        {"Eins", chosen,
         QStringLiteral("Der Ausdruck wurde als PDF-Datei „%1“ gespeichert.").arg(chosen)},
        {"Zwei", second,
         QStringLiteral("Der Ausdruck wurde als PDF-Datei „%1“ gespeichert, da es „%2“ schon "
                        "gibt.")
             .arg(second, chosen)},
    };
    for (const auto& p : prints) {
        printWord(surface, QString::fromUtf8(p.word));
        const auto outcome = surface.EndDoc();
        EXPECT_EQ(outcome.status, Status::SavedAsPdf);
        EXPECT_EQ(said(outcome), p.message);
        const auto letters = lettersOf(p.file);
        ASSERT_EQ(letters.size(), 4u);
        EXPECT_EQ(letters[0].ch, QChar::fromLatin1(p.word[0]));
    }
    const auto first = lettersOf(chosen);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].ch, u'E');
    EXPECT_FALSE(QFileInfo::exists(print.path()));
}

TEST(QtPrinterSurface, anExistingFileConfirmedInTheDialogIsReplacedOnceAndNeverAgain) {
    FixtureFolder folder;
    const QString chosen = folder.write("vorhanden.pdf", "alt");
    QtPrinterSurface surface(QtPrinterSurface::Destination::noPrinter(folder.path()));
    surface.printer().setPageLayout(testLayout());
    surface.DocumentName(QStringLiteral("Bild.dov"));
    bool answered = false;
    chooseFileInTheDialog(chosen, &answered);
    ASSERT_TRUE(surface.ShowPrinter());
    ASSERT_TRUE(answered) << "the dialog has no file name field";

    printWord(surface, QStringLiteral("Neu1"));
    const auto first = surface.EndDoc();
    EXPECT_EQ(said(first),
              QStringLiteral("Der Ausdruck wurde als PDF-Datei „%1“ gespeichert.").arg(chosen));
    ASSERT_EQ(lettersOf(chosen).size(), 4u);

    // No dialog this time: the file of the first print stays.
    printWord(surface, QStringLiteral("Neu2"));
    const auto second = surface.EndDoc();
    const QString next = folder.filePath("vorhanden (2).pdf");
    EXPECT_TRUE(said(second).contains(QStringLiteral("„%1“").arg(next)))
        << said(second).toStdString();
    const auto kept = lettersOf(chosen);
    const auto added = lettersOf(next);
    ASSERT_EQ(kept.size(), 4u);
    ASSERT_EQ(added.size(), 4u);
    EXPECT_EQ(kept[3].ch, u'1');
    EXPECT_EQ(added[3].ch, u'2');
}

// Tests against a real print queue run only under tests/e2e/with-private-cups, which starts a
// scheduler of its own with the default queue "bb-pdf"; they never touch the machine's CUPS.
// Pictures they name begin with "bbtest-": with-private-cups removes what cups-pdf makes of them.
class PrivateCups : public testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("PRIVATE_CUPS_DIR") ||
            qEnvironmentVariableIsEmpty("CUPS_SERVER"))
            GTEST_SKIP() << "needs the private CUPS scheduler (tests/e2e/with-private-cups)";
        // Reached when the skip above did not return from SetUp(). TearDown() looks at this flag
        // before it changes a queue.
        private_ = true;
    }
    void TearDown() override {
        // TearDown runs after a skip as well; only the private scheduler may be changed.
        if (!private_)
            return;
        // Undoes what the tests do to the scheduler. Added queues are removed; "bb-pdf" is made
        // again if a test deleted it, which shows in lpstat failing, and otherwise it is started
        // and set to accept jobs, since a test may have stopped it or made it reject them.
        for (const QString& queue : added_)
            run("lpadmin", {"-x", queue});
        if (QProcess::execute("lpstat", {"-p", "bb-pdf"}) != 0) {
            restoreDefaultQueue();
            return;
        }
        run("cupsenable", {"bb-pdf"});
        run("cupsaccept", {"bb-pdf"});
    }

    // Runs one CUPS command and returns what it printed. The check at the top is a second lock
    // beside the skip in SetUp(): without the private scheduler's variable no command is started
    // at all. A timeout or an exit code other than 0 records a failure but does not end the test.
    static QString run(const QString& program, const QStringList& arguments) {
        if (qEnvironmentVariableIsEmpty("PRIVATE_CUPS_DIR")) {
            ADD_FAILURE() << "refusing to change a CUPS scheduler that is not the private one";
            return {};
        }
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString()
                          << ": " << process.readAllStandardError().toStdString();
        }
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    // Makes a queue of the cups-pdf kind and notes its name for TearDown(). With "-E" behind the
    // queue's name lpadmin starts the queue and lets it accept jobs. If no printer description is
    // installed, the ASSERT leaves this method before a queue is made or noted.
    void addQueue(const QString& name) {
        const QStringList ppds = QDir(QStringLiteral("/usr/share/ppd/cups-pdf"))
                                     .entryList({QStringLiteral("*.ppd")}, QDir::Files);
        ASSERT_FALSE(ppds.isEmpty());
        run("lpadmin", {"-p", name, "-E", "-v", "cups-pdf:/", "-P",
                        QStringLiteral("/usr/share/ppd/cups-pdf/") + ppds.first()});
        added_.append(name);
    }
    static void restoreDefaultQueue() {
        const QString ppd = QDir(QStringLiteral("/usr/share/ppd/cups-pdf"))
                                .entryList({QStringLiteral("*.ppd")}, QDir::Files)
                                .value(0);
        run("lpadmin", {"-p", "bb-pdf", "-E", "-v", "cups-pdf:/", "-P",
                        QStringLiteral("/usr/share/ppd/cups-pdf/") + ppd});
        run("lpadmin", {"-d", "bb-pdf"});
    }
    // Counts finished jobs as well as waiting ones. A small job can be done before lpstat runs,
    // and a count of the waiting ones would then miss it.
    static int jobCount() {
        return static_cast<int>(run("lpstat", {"-W", "all", "-o"}).count(u'\n'));
    }
    /// The numbers of the jobs of "bb-pdf", done or not, in the order they were made.
    static QStringList jobIds() {
        QStringList ids;
        static const QRegularExpression line(QStringLiteral("^bb-pdf-(\\d+)\\s"),
                                             QRegularExpression::MultilineOption);
        auto it = line.globalMatch(run("lpstat", {"-W", "all", "-o", "bb-pdf"}));
        while (it.hasNext())
            ids << it.next().captured(1);
        // Sorted as numbers, because as text "10" would come before "9". Callers take the last
        // entry as the newest job.
        std::sort(ids.begin(), ids.end(),
                  [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        return ids;
    }
    /// Stops, starts, pauses or resumes the private scheduler.
    static void scheduler(const char* what) {
        // The control program comes from the environment. An ASSERT that fails here leaves this
        // function and not the test that called it.
        const QString control = qEnvironmentVariable("PRIVATE_CUPS_SCHEDULER");
        ASSERT_FALSE(control.isEmpty()) << "with-private-cups gives no scheduler control";
        ASSERT_EQ(QProcess::execute(control, {QString::fromUtf8(what)}), 0) << what;
    }
    /// The attributes the scheduler keeps of job `id` (its control file), by name; values of
    /// integers as decimal text.
    static QMultiHash<QByteArray, QByteArray> jobAttributes(const QString& id) {
        // Walks through the control file and collects its attributes. A value with several entries
        // is stored several times under one name, and value() then gives the entry inserted last.
        // An integer such as copies = 2 is tag 0x21, length 6, "copies", length 4 and the bytes 0,
        // 0, 0, 2, and is stored as "2".
        QMultiHash<QByteArray, QByteArray> attributes;
        // The file's name is "c" and the job number filled up to five digits, so job 12 is in
        // "c00012".
        QFile file(qEnvironmentVariable("PRIVATE_CUPS_DIR") +
                   QStringLiteral("/spool/c%1").arg(id.toInt(), 5, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no control file " << file.fileName().toStdString();
            return attributes;
        }
        // IPP's encoding: version, operation and request id, then tagged attributes.
        const QByteArray data = file.readAll();
        // Reads a length of two bytes, high byte first. Past the end it gives 0, so a file cut
        // short lets the loop run out and never reads outside the data.
        const auto be16 = [&](qsizetype at) {
            return at + 1 < data.size() ? (static_cast<unsigned char>(data[at]) << 8) |
                                              static_cast<unsigned char>(data[at + 1])
                                        : 0;
        };
        QByteArray name;
        // Starts behind the header of eight bytes: two for the version, two for the operation and
        // four for the request id.
        for (qsizetype at = 8; at < data.size();) {
            const auto tag = static_cast<unsigned char>(data[at++]);
            if (tag == 0x03)
                break;
            // Tags below 0x10 begin a group of attributes and carry neither name nor value, so
            // there is nothing to skip but the tag itself.
            if (tag < 0x10)
                continue;
            const int nameLength = be16(at);
            // A name of length 0 marks a further value of the attribute before it, so the last
            // name is kept.
            if (nameLength > 0)
                name = data.mid(at + 2, nameLength);
            at += 2 + nameLength;
            const int valueLength = be16(at);
            const QByteArray value = data.mid(at + 2, valueLength);
            at += 2 + valueLength;
            // These are IPP's tags for an integer and for an enum, both four bytes long with the
            // highest first. Other values are stored as the bytes they are.
            if ((tag == 0x21 || tag == 0x23) && value.size() == 4) {
                const auto number = (static_cast<unsigned char>(value[0]) << 24) |
                                    (static_cast<unsigned char>(value[1]) << 16) |
                                    (static_cast<unsigned char>(value[2]) << 8) |
                                    static_cast<unsigned char>(value[3]);
                attributes.insert(name, QByteArray::number(number));
            } else {
                attributes.insert(name, value);
            }
        }
        return attributes;
    }

private:
    bool private_ = false;
    QStringList added_;
};

TEST_F(PrivateCups, printsToTheDefaultQueueEvenWhenOthersComeFirst) {
    addQueue(QStringLiteral("aa-erster"));
    QtPrinterSurface surface;
    EXPECT_EQ(surface.printer().outputFormat(), QPrinter::NativeFormat);
    EXPECT_EQ(surface.printer().printerName(), QStringLiteral("bb-pdf"));

    const int before = jobCount();
    printWord(surface, QStringLiteral("Auftrag"));
    const auto outcome = surface.EndDoc();
    EXPECT_EQ(outcome.status, Status::Printed) << said(outcome).toStdString();
    EXPECT_EQ(jobCount(), before + 1);
    // Handed over, not printed: the message names the printer and the job.
    const QStringList jobs = jobIds();
    ASSERT_FALSE(jobs.isEmpty());
    EXPECT_EQ(said(outcome),
              QStringLiteral("Der Druckauftrag Nr. %1 wurde an den Drucker „bb-pdf“ übergeben.")
                  .arg(jobs.last()));
}

TEST_F(PrivateCups, takesTheFirstQueueWhenNoneIsTheDefault) {
    addQueue(QStringLiteral("zz-letzter"));
    addQueue(QStringLiteral("aa-erster"));
    // Removing the default queue leaves the scheduler without a default.
    run("lpadmin", {"-x", "bb-pdf"});
    // The name is taken and the default queue restored before anything is checked. The result is
    // held against PrinterChoice::pick() with no default and the real list, and against the fixed
    // name: the queue added second is chosen because of its name.
    const QString chosen = QtPrinterSurface().printer().printerName();
    restoreDefaultQueue();
    EXPECT_EQ(chosen, PrinterChoice::pick({}, QPrinterInfo::availablePrinterNames()));
    EXPECT_EQ(chosen, QStringLiteral("aa-erster"));
}

struct QueueProblemCase {
    const char* name;
    QStringList command;  // what is done to the queue "bb-pdf"
    /// The message's opening, naming the queue, and what it says of it.
    const char* opening;
    const char* problem;
    bool afterFirstOutput;
};

class PrivateCupsProblem : public PrivateCups,
                           public testing::WithParamInterface<QueueProblemCase> {};

TEST_P(PrivateCupsProblem, anUnusableQueueFailsNamingItAndGetsNoJob) {
    const QueueProblemCase& c = GetParam();
    QtPrinterSurface surface;
    ASSERT_EQ(surface.printer().printerName(), QStringLiteral("bb-pdf"));
    const int before = jobCount();
    if (!c.afterFirstOutput)
        run(c.command.first(), c.command.mid(1));
    printWord(surface, QStringLiteral("Nie"));
    if (c.afterFirstOutput) {
        EXPECT_EQ(surface.failure(), std::nullopt);
        run(c.command.first(), c.command.mid(1));
    } else {
        ASSERT_TRUE(surface.failure().has_value());
        EXPECT_TRUE(said(*surface.failure()).contains(QStringLiteral("„bb-pdf“")));
    }

    const auto outcome = surface.EndDoc();
    EXPECT_EQ(outcome.status, Status::Failed);
    EXPECT_TRUE(said(outcome).startsWith(QString::fromUtf8(c.opening)))
        << said(outcome).toStdString();
    // In the program's own words: CUPS's English is for statuses it does not know.
    EXPECT_FALSE(said(outcome).contains(QStringLiteral("does not exist")))
        << said(outcome).toStdString();
    EXPECT_TRUE(said(outcome).contains(QString::fromUtf8(c.problem)))
        << said(outcome).toStdString();
    EXPECT_TRUE(said(outcome).endsWith(QStringLiteral("Es wurde nichts gedruckt.")));
    // A removed queue takes its old jobs with it.
    EXPECT_EQ(jobCount(), c.command.first() == QLatin1String("lpadmin") ? 0 : before);
}

INSTANTIATE_TEST_SUITE_P(
    Queues, PrivateCupsProblem,
    testing::Values(
        QueueProblemCase{
            "stopped", {"cupsdisable", "bb-pdf"}, "Der Drucker „bb-pdf“ ", "ist angehalten", false},
        QueueProblemCase{"rejecting",
                         {"cupsreject", "bb-pdf"},
                         "Der Drucker „bb-pdf“ ",
                         "nimmt keine Druckaufträge an",
                         false},
        QueueProblemCase{"stoppedWhilePrinting",
                         {"cupsdisable", "bb-pdf"},
                         "Der Drucker „bb-pdf“ ",
                         "ist angehalten",
                         true},
        QueueProblemCase{"removedWhilePrinting",
                         {"lpadmin", "-x", "bb-pdf"},
                         "Den Drucker „bb-pdf“ gibt es nicht mehr.",
                         "gibt es nicht mehr",
                         true}),
    testcases::caseName);

// The word has been printed to the surface, but no job may exist after KillDoc(): the queue hears
// of a document when it ends and not before.
TEST_F(PrivateCups, killDocSendsNoJob) {
    QtPrinterSurface surface;
    const int before = jobCount();
    printWord(surface, QStringLiteral("Weg"));
    surface.KillDoc();
    EXPECT_EQ(jobCount(), before);
}

// The dialog's choices go with the job as its options.
TEST_F(PrivateCups, theJobCarriesCopiesSidesMediaOrientationAndColour) {
    FixtureFolder pictures;
    QtPrinterSurface surface;
    QPrinter& printer = surface.printer();
    ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
    printer.setCopyCount(2);
    printer.setDuplex(QPrinter::DuplexLongSide);
    printer.setColorMode(QPrinter::GrayScale);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    surface.DocumentName(pictures.filePath(QStringLiteral("bbtest-optionen.dov")));
    printWord(surface, QStringLiteral("Optionen"));
    const auto outcome = surface.EndDoc();
    ASSERT_EQ(outcome.status, Status::Printed) << said(outcome).toStdString();
    const QStringList jobs = jobIds();
    ASSERT_FALSE(jobs.isEmpty());
    const auto attributes = jobAttributes(jobs.last());
    EXPECT_EQ(attributes.value("job-name"), "bbtest-optionen.dov");
    EXPECT_EQ(attributes.value("copies"), "2");
    // cups-pdf prints on one side only, and Qt keeps the printer to what it can.
    EXPECT_EQ(printer.duplex(), QPrinter::DuplexNone);
    EXPECT_EQ(attributes.value("sides"), "one-sided");
    EXPECT_EQ(attributes.value("print-color-mode"), "monochrome");
    EXPECT_EQ(attributes.value("orientation-requested"), "4");
    EXPECT_TRUE(attributes.value("media").toLower().contains("a5"))
        << attributes.value("media").toStdString();
}

struct SpoolCase {
    const char* name;
    bool full;  // TMPDIR on a full file system, or TMPDIR naming a folder that is not there
    QStringList parts;
};

class PrivateCupsSpool : public PrivateCups, public testing::WithParamInterface<SpoolCase> {};

// The job's document is written whole before it goes to the queue: a spool folder that takes
// no whole document fails the print with its real cause, and the queue gets nothing.
TEST_P(PrivateCupsSpool, aSpoolFolderThatTakesNoWholeDocumentFailsThePrintAndSendsNothing) {
    const SpoolCase& c = GetParam();
    SmallFileSystem disk;
    if (c.full) {
        ASSERT_TRUE(disk.mounted()) << disk.whyNot().toStdString();
        ASSERT_TRUE(disk.fill());
    }
    const QString folder = c.full ? disk.path() : disk.path() + QStringLiteral("/fehlt");
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(folder));
    QtPrinterSurface surface;
    const int jobs = jobCount();
    // Big enough that a page does not fit into what a full disk may still have.
    setFont(surface, QStringLiteral("DejaVu Sans"), 6);
    surface.Scale(0, 0, 200, 202);
    for (int row = 0; row < 200; ++row) {
        surface.CurrentY(row);
        for (int col = 0; col < 128; ++col) {
            surface.CurrentX(col);
            surface.Print(QString(QChar(u'A' + (row * 7 + col) % 26)));
        }
    }
    const auto outcome = surface.EndDoc();
    qputenv("TMPDIR", before);
    EXPECT_EQ(outcome.status, Status::Failed);
    QStringList parts = c.parts;
    parts << QStringLiteral("„bb-pdf“") << QStringLiteral("„%1").arg(folder)
          << QStringLiteral("Es wurde nichts gedruckt.");
    for (const QString& part : parts) {
        EXPECT_TRUE(said(outcome).contains(part))
            << said(outcome).toStdString() << "\nlacks: " << part.toStdString();
    }
    EXPECT_EQ(jobCount(), jobs);
    if (c.full) {
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList{"voll"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, PrivateCupsSpool,
    testing::Values(
        SpoolCase{"full", true, {QStringLiteral("Auf dem Datenträger ist kein Platz mehr.")}},
        SpoolCase{"missing", false, {QStringLiteral("TMPDIR")}}),
    testcases::caseName);

// Each print asks the print system afresh: one that is down gives a PDF and says so, and once it
// is up again with a queue, the next print goes there.
TEST_F(PrivateCups, aSchedulerThatIsDownIsToldAndAskedAgainAtTheNextPrint) {
    FixtureFolder pictures;
    QtPrinterSurface surface;
    surface.DocumentName(pictures.filePath(QStringLiteral("bbtest-bild.dov")));
    scheduler("stop");
    printWord(surface, QStringLiteral("Aus"));
    const auto down = surface.EndDoc();
    scheduler("start");
    EXPECT_EQ(down.status, Status::SavedAsPdf) << said(down).toStdString();
    const QString saved =
        QDir(pictures.path()).absoluteFilePath(QStringLiteral("bbtest-bild.dov.pdf"));
    EXPECT_EQ(said(down),
              QStringLiteral("Der Druckdienst CUPS ist nicht erreichbar („%1“). Der Ausdruck "
                             "wurde als PDF-Datei „%2“ gespeichert.")
                  .arg(qEnvironmentVariable("CUPS_SERVER"), saved));
    EXPECT_EQ(lettersOf(saved).size(), 3u);

    const int before = jobCount();
    printWord(surface, QStringLiteral("Ein"));
    const auto up = surface.EndDoc();
    EXPECT_EQ(up.status, Status::Printed) << said(up).toStdString();
    EXPECT_TRUE(said(up).startsWith(QStringLiteral("Der Druckauftrag Nr. ")))
        << said(up).toStdString();
    EXPECT_EQ(jobCount(), before + 1);
    EXPECT_EQ(surface.printer().printerName(), QStringLiteral("bb-pdf"));
}

struct SilentCase {
    const char* name;
    bool printedBefore;   // the surface has found the printer in an earlier print
    bool chosenInDialog;  // the printer was chosen in the printer dialog before
    bool cancel;          // the user presses "Abbrechen" while the print waits
};

class PrivateCupsSilent : public PrivateCups, public testing::WithParamInterface<SilentCase> {};

// A scheduler that takes the connection and never answers (SIGSTOP) is waited for only with
// the progress running, whose "Abbrechen" ends the wait; it is given up after a few seconds,
// and Qt's printer dialog, which would hang on it, is not opened.
TEST_P(PrivateCupsSilent, aSchedulerThatDoesNotAnswerNeverBlocksWithoutTheProgress) {
    const SilentCase& c = GetParam();
    FixtureFolder pictures;
    QtPrinterSurface surface;
    surface.DocumentName(pictures.filePath(QStringLiteral("bbtest-bild.dov")));
    int dialogs = 0;
    // Owned here, so it answers no dialog of a later test.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            ++dialogs;
            QMetaObject::invokeMethod(dialog,
                                      c.chosenInDialog && dialogs == 1 ? "accept" : "reject");
        }
    });
    answer.start(10);
    if (c.chosenInDialog) {
        ASSERT_TRUE(surface.ShowPrinter());
        ASSERT_EQ(dialogs, 1);
        ASSERT_EQ(surface.printer().printerName(), QStringLiteral("bb-pdf"));
    }
    if (c.printedBefore) {
        printWord(surface, QStringLiteral("Vorher"));
        ASSERT_EQ(surface.EndDoc().status, Status::Printed);
    }
    const int dialogsBefore = dialogs;
    scheduler("pause");
    int asked = 0;
    surface.setProgress([&](std::int64_t, std::int64_t) {
        ++asked;
        return !(c.cancel && asked > 5);
    });
    const bool goOn = surface.ShowPrinter();
    printWord(surface, QStringLiteral("Still"));
    const auto outcome = surface.EndDoc();
    surface.setProgress({});
    QTest::qWait(50);
    answer.stop();
    scheduler("resume");

    EXPECT_GT(asked, 5) << "the wait did not keep the progress running";
    EXPECT_EQ(dialogs, dialogsBefore) << "Qt's printer dialog would hang on the silent scheduler";
    const QString silence = QStringLiteral(
                                "Der Druckdienst CUPS antwortet nicht („%1“, 5 Sekunden "
                                "ohne Antwort).")
                                .arg(qEnvironmentVariable("CUPS_SERVER"));
    if (c.cancel) {
        EXPECT_FALSE(goOn);
        EXPECT_EQ(outcome.status, Status::Discarded) << said(outcome).toStdString();
        EXPECT_EQ(entriesOf(pictures.path()), QStringList());
        return;
    }
    EXPECT_TRUE(goOn);
    if (c.chosenInDialog) {
        // The printer the user chose is not swapped for a file behind the user's back.
        EXPECT_EQ(outcome.status, Status::Failed) << said(outcome).toStdString();
        EXPECT_EQ(said(outcome), silence + QStringLiteral(" Es wurde nichts gedruckt."));
        EXPECT_EQ(entriesOf(pictures.path()), QStringList());
        return;
    }
    EXPECT_EQ(outcome.status, Status::SavedAsPdf) << said(outcome).toStdString();
    const QString saved =
        QDir(pictures.path()).absoluteFilePath(QStringLiteral("bbtest-bild.dov.pdf"));
    EXPECT_EQ(
        said(outcome),
        silence + QStringLiteral(" Der Ausdruck wurde als PDF-Datei „%1“ gespeichert.").arg(saved));
    EXPECT_EQ(lettersOf(saved).size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Waits, PrivateCupsSilent,
                         testing::Values(SilentCase{"firstPrint", false, false, false},
                                         SilentCase{"afterAPrint", true, false, false},
                                         SilentCase{"chosenInTheDialog", false, true, false},
                                         SilentCase{"cancelled", false, false, true}),
                         testcases::caseName);

// "Abbrechen" while the job is being sent cancels it in the queue as well. The document comes
// through a pipe the test holds, so the send is still under way when the progress is asked.
TEST_F(PrivateCups, aCancelWhileTheJobIsSentCancelsItInTheQueue) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const QByteArray start = QByteArrayLiteral("%PDF-1.4\n") + QByteArray(4000, ' ');
    ASSERT_EQ(::write(pipeEnds[1], start.constData(), start.size()), start.size());
    const QStringList before = jobIds();
    bool cancelled = false;
    const CupsJob::Handed handed =
        CupsJob::submit(QStringLiteral("bb-pdf"), QStringLiteral("Abbruch"), pipeEnds[0], 1 << 20,
                        {}, [&](std::int64_t done, std::int64_t) {
                            cancelled = cancelled || done > 0;
                            return !cancelled;
                        });
    ::close(pipeEnds[1]);
    EXPECT_TRUE(handed.cancelled);
    EXPECT_EQ(handed.job, 0);
    EXPECT_EQ(handed.error, std::nullopt);

    // The job that was begun ends cancelled (IPP job-state 7), never printed.
    QString begun;
    QByteArray state;
    for (int wait = 0; wait < 100 && state != "7"; ++wait) {
        for (const QString& id : jobIds()) {
            if (!before.contains(id))
                begun = id;
        }
        if (!begun.isEmpty())
            state = jobAttributes(begun).value("job-state");
        QTest::qWait(100);
    }
    ASSERT_FALSE(begun.isEmpty()) << "no job was begun";
    EXPECT_EQ(state, "7") << "job " << begun.toStdString();
}

TEST(QtPrinterSurface, withoutPrinterTheDialogOffersThePicturesNameAndKeepsTheRule) {
    for (const bool accept : {true, false}) {
        FixtureFolder folder;
        folder.write("Bild.dov.pdf", "alt");
        QtPrinterSurface surface(QtPrinterSurface::Destination::noPrinter(folder.path()));
        surface.printer().setPageLayout(testLayout());
        surface.DocumentName(QStringLiteral("Bild.dov"));
        QString offered;
        whenTheDialogOpens([&](QWidget* dialog) {
            if (auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
                offered = fileName->text();
            QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject");
        });
        surface.ShowPrinter();
        const QString expected = QDir(folder.path()).absoluteFilePath("Bild.dov (2).pdf");
        EXPECT_EQ(offered, expected) << accept;
        EXPECT_EQ(surface.printer().outputFileName(), QString()) << accept;
        EXPECT_EQ(surface.printer().outputFormat(), QPrinter::PdfFormat) << accept;

        // A file of the offered name appears before the print ends: it is kept.
        folder.write("Bild.dov (2).pdf", "dazwischen");
        printWord(surface, QStringLiteral("Neu"));
        const auto outcome = surface.EndDoc();
        EXPECT_EQ(outcome.status, Status::SavedAsPdf) << accept;
        EXPECT_TRUE(said(outcome).contains(QStringLiteral("Bild.dov (3).pdf")))
            << said(outcome).toStdString();
        EXPECT_EQ(lettersOf(folder.filePath("Bild.dov (3).pdf")).size(), 3u) << accept;
        QFile between(folder.filePath("Bild.dov (2).pdf"));
        ASSERT_TRUE(between.open(QIODevice::ReadOnly));
        EXPECT_EQ(between.readAll(), "dazwischen");
        const QRectF area = surface.printer().pageLayout().paintRect(QPageLayout::Millimeter);
        EXPECT_NEAR(area.left(), 15, 0.01) << "the page stays as it was";
    }
}

// What a print command must put on the page. Corners and captions are in user units and belong to
// the copies; there are as many of one as of the other.
struct CommandCase {
    const char* name;
    PrintKind kind;
    double extent;                  // E of the page: (0, 0)-(E, E + 2)
    std::vector<QPointF> corners;   // where the grid's first letter stands, in user units
    std::vector<QPointF> captions;  // where the captions begin
    double captionPoints;
};

class QtPrinterSurfaceCommand : public testing::TestWithParam<CommandCase> {};

// The print commands onto the Qt surface: a RecordRows file of two data records, the first
// starting with byte 0x81 (a letter at columns 1 and 8), with E = 8 × 17 = 136 from rowBytes 16.
TEST_P(QtPrinterSurfaceCommand, putsTheGridAndTheCaptionsWhereTheCommandSays) {
    const CommandCase& c = GetParam();
    FixtureFolder folder;
    const PrintPicture picture{PictureFile::fromPath(folder.write(
                                   QStringLiteral("bild.dov"),
                                   GraphicBytes::header(16) + GraphicBytes::data(32, {{0, 0x81}}))),
                               6};
    PdfPrint print;
    const PrintRequest request{QStringLiteral("AB"), QStringLiteral("DejaVu Sans Mono"),
                               QStringLiteral("6"), QStringLiteral("normal")};
    const auto result = PrintCommand::run(c.kind, request, picture, false, print.surface());
    ASSERT_TRUE(result) << static_cast<int>(result.error().kind);
    ASSERT_EQ(result.value().status, Status::SavedAsPdf) << said(result.value()).toStdString();
    // The command named the document after the picture.
    EXPECT_EQ(pdfTitle(print.path()), QStringLiteral("bild.dov"));

    const auto letters = lettersOf(print.path());
    // Two grid letters and a two-letter caption per copy.
    ASSERT_EQ(letters.size(), 4 * c.corners.size());
    auto near = [](const Letter& letter, QChar ch, QPointF user, double extent) {
        const QPointF page = pagePoint(user.x(), user.y(), extent, extent + 2);
        return letter.ch == ch && std::abs(letter.box.left() - page.x()) < kTolerance &&
               std::abs(letter.box.top() - page.y()) < kTolerance;
    };
    auto found = [&](QChar ch, QPointF user) {
        return std::count_if(letters.begin(), letters.end(),
                             [&](const Letter& l) { return near(l, ch, user, c.extent); }) == 1;
    };
    double gridHeight = 0;
    double captionHeight = 0;
    for (const QPointF& corner : c.corners) {
        // Dot 0 shows character 1 of "AB", dot 7 character 2.
        EXPECT_TRUE(found(u'A', corner)) << corner.x() << ", " << corner.y();
        EXPECT_TRUE(found(u'B', corner + QPointF(7, 0))) << corner.x() << ", " << corner.y();
    }
    for (const QPointF& caption : c.captions)
        EXPECT_TRUE(found(u'A', caption)) << caption.x() << ", " << caption.y();
    for (const Letter& letter : letters) {
        const bool isCaption = std::any_of(c.captions.begin(), c.captions.end(), [&](QPointF p) {
            return near(letter, u'A', p, c.extent);
        });
        (isCaption ? captionHeight : gridHeight) = letter.box.height();
    }
    EXPECT_NEAR(captionHeight / gridHeight, c.captionPoints / 6, 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, QtPrinterSurfaceCommand,
    testing::Values(
        // Rows 0 and 1 from the records, row 2 from the read past the end: caption at row 4.
        CommandCase{"singleSheet", PrintKind::SingleSheet, 136, {{1, 0}}, {{0, 4}}, 6},
        CommandCase{"fourPostcards",
                    PrintKind::FourPostcards,
                    272,
                    {{1, 0}, {137, 0}, {1, 136}, {137, 136}},
                    {{1, 4}, {136, 4}, {0, 140}, {136, 140}},
                    9}),
    testcases::caseName);

// The first page of a PDF at `dpi`, in grey.
QImage renderedPage(const QString& pdf, double dpi) {
    // Rendered at 72 dpi, one pixel is one point, so what pagePoint() gives can be used directly
    // as a pixel position. Grey with 8 bits means one byte for each pixel, which darkPixelsIn()
    // relies on.
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
    if (!document || document->numPages() < 1) {
        ADD_FAILURE() << "no readable PDF at " << pdf.toStdString();
        return {};
    }
    return document->page(0)->renderToImage(dpi, dpi).convertToFormat(QImage::Format_Grayscale8);
}

// Dark pixels of `image` within `box` (in pixels).
int darkPixelsIn(const QImage& image, const QRect& box) {
    int count = 0;
    // The box is cut to the image first, so a box that reaches over the edge is counted in part
    // and no line outside the image is read.
    const QRect inside = box.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += line[x] < 128;
    }
    return count;
}

// A horizontal and a vertical line of 2 points on the scale (0, 0)-(20, 22), as the postcards'
// cut marks are drawn, and nothing else.
void drawCross(PrinterSurface& surface) {
    // The lines cross at (10, 11), half-way along both axes of the scale, and stop short of the
    // page's edges, so their ends can be checked too. Coordinates are in user units, the last
    // argument is the width in points.
    surface.Scale(0, 0, 20, 22);
    surface.Line(2, 11, 18, 11, 2);
    surface.Line(10, 2, 10, 20, 2);
}

// The cross of drawCross on a page of testLayout() rendered at 72 dpi: the pixels along
// both lines are dark, those beside them are not.
void expectCross(const QImage& page) {
    ASSERT_FALSE(page.isNull());
    // On this page the horizontal line lies at about y = 407 and the vertical one at about x =
    // 283. With a width of two points each covers the pixel row or column its coordinate falls
    // into, so one row of pixels is enough to test it.
    const QPointF left = pagePoint(2, 11, 20, 22);
    const QPointF right = pagePoint(18, 11, 20, 22);
    const QPointF top = pagePoint(10, 2, 20, 22);
    const QPointF bottom = pagePoint(10, 20, 20, 22);
    // Along the horizontal line, away from the crossing: one row of pixels through it.
    const QRect alongHorizontal(QPoint(int(left.x()) + 2, int(left.y())),
                                QPoint(int(top.x()) - 4, int(left.y())));
    // A tenth of the pixels may be lighter, which leaves room for smoothing at the edges of the
    // lines.
    EXPECT_GE(darkPixelsIn(page, alongHorizontal), alongHorizontal.width() * 9 / 10);
    const QRect alongVertical(QPoint(int(top.x()), int(top.y()) + 2),
                              QPoint(int(top.x()), int(left.y()) - 4));
    EXPECT_GE(darkPixelsIn(page, alongVertical), alongVertical.height() * 9 / 10);
    // Beyond the lines' ends and between their arms the page stays white.
    EXPECT_EQ(
        darkPixelsIn(page, QRect(QPoint(int(right.x()) + 3, int(right.y()) - 3), QSize(20, 7))), 0);
    EXPECT_EQ(darkPixelsIn(page, QRect(QPoint(int(left.x()) + 3, int(top.y()) + 3),
                                       QPoint(int(top.x()) - 4, int(left.y()) - 4))),
              0);
    EXPECT_EQ(
        darkPixelsIn(page, QRect(QPoint(int(bottom.x()) - 3, int(bottom.y()) + 3), QSize(7, 20))),
        0);
}

TEST(QtPrinterSurface, linesAppearInThePdf) {
    PdfPrint print;
    drawCross(print.surface());
    const auto outcome = print.surface().EndDoc();
    ASSERT_EQ(outcome.status, Status::SavedAsPdf) << said(outcome).toStdString();
    expectCross(renderedPage(print.path(), 72));
}

// The printer a preview hands over: here one that writes a PDF where the test can read it.
class GivenPrinter {
public:
    // The folder is declared before the printer, so it exists when the file name is set here and
    // is removed after the printer is gone.
    GivenPrinter() : printer_(QPrinter::HighResolution) {
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(folder_.filePath(QStringLiteral("vorschau.pdf")));
        printer_.setPageLayout(testLayout());
    }
    QPrinter& printer() { return printer_; }
    QString pdf() const { return printer_.outputFileName(); }
    QStringList files() const { return entriesOf(folder_.path()); }

private:
    FixtureFolder folder_;
    QPrinter printer_;
};

TEST(QtPrinterSurface, onAGivenPrinterPaintsTheDocumentThereAndNowhereElse) {
    GivenPrinter given;
    FixtureFolder current;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    int dialogs = 0;
    {
        QtPrinterSurface surface(QtPrinterSurface::Destination::device(&given.printer()));
        surface.DocumentName(QStringLiteral("/daten/Bild.dov"));
        EXPECT_EQ(&surface.printer(), &given.printer());
        // No printer dialog on someone else's printer: one that opened would be counted.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                ++dialogs;
                QMetaObject::invokeMethod(dialog, "reject");
            }
        });
        answer.start(10);
        EXPECT_TRUE(surface.ShowPrinter());
        QTest::qWait(50);
        answer.stop();
        printWord(surface, QStringLiteral("Vorschau"));
        drawCross(surface);
        const auto outcome = surface.EndDoc();
        EXPECT_EQ(outcome.status, Status::Printed);
        EXPECT_EQ(said(outcome), QString());
    }
    QDir::setCurrent(before);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(entriesOf(current.path()), QStringList());
    const auto letters = lettersOf(given.pdf());
    ASSERT_EQ(letters.size(), 8u);
    EXPECT_EQ(letters[0].ch, u'V');
    const QPointF corner = pagePoint(1, 1, 20, 22);
    EXPECT_NEAR(letters[0].box.left(), corner.x(), kTolerance);
    EXPECT_NEAR(letters[0].box.top(), corner.y(), kTolerance);
    expectCross(renderedPage(given.pdf(), 72));
}

TEST(QtPrinterSurface, aPreviewWidgetShowsTheDocumentAsOnePage) {
    QPrintPreviewWidget preview;
    std::vector<PrinterSurface::Outcome> outcomes;
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* printer) {
        QtPrinterSurface surface(QtPrinterSurface::Destination::device(printer));
        surface.setPageLayout(testLayout());
        printWord(surface, QStringLiteral("Seite"));
        drawCross(surface);
        outcomes.push_back(surface.EndDoc());
    });
    preview.updatePreview();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].status, Status::Printed) << said(outcomes[0]).toStdString();
    EXPECT_EQ(preview.pageCount(), 1);
}

TEST(QtPrinterSurface, tellsThePrintableAreaInPointsForAPreviewsCellSize) {
    GivenPrinter given;
    QtPrinterSurface surface(QtPrinterSurface::Destination::device(&given.printer()));
    const QRectF expected = testLayout().paintRect(QPageLayout::Point);
    EXPECT_EQ(surface.printableAreaPoints(), expected);
    const QPageLayout landscape(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    // The area is not fixed when the surface is made but follows a new layout. A5 across with
    // margins of 10 mm leaves 190 × 128 mm, so the width is now the larger side.
    surface.setPageLayout(landscape);
    EXPECT_EQ(surface.printableAreaPoints(), landscape.paintRect(QPageLayout::Point));
    EXPECT_GT(surface.printableAreaPoints().width(), surface.printableAreaPoints().height());
}

struct FamilyCase {
    const char* name;
    const char* fontName;
    bool bold;
    bool italic;
    const char* family;  // what QFontInfo names; empty: the same as a plain print embeds
};

class QtPrinterSurfacePrintingFamily : public testing::TestWithParam<FamilyCase> {};

// Asks for the family without printing anything. The names must agree with what the PDF tests find
// embedded: case is put right, and an empty name gives DejaVu Sans.
TEST_P(QtPrinterSurfacePrintingFamily, namesTheFamilyThatReallyPrints) {
    const FamilyCase& c = GetParam();
    QtPrinterSurface surface(QtPrinterSurface::Destination::noPrinter());
    EXPECT_EQ(surface.printingFamily(QString::fromUtf8(c.fontName), c.bold, c.italic),
              QString::fromUtf8(c.family));
}

INSTANTIATE_TEST_SUITE_P(
    Names, QtPrinterSurfacePrintingFamily,
    testing::Values(FamilyCase{"installed", "DejaVu Serif", false, false, "DejaVu Serif"},
                    FamilyCase{"installedBoldItalic", "DejaVu Serif", true, true, "DejaVu Serif"},
                    FamilyCase{"otherCase", "dejavu sans mono", false, false, "DejaVu Sans Mono"},
                    FamilyCase{"emptyName", "", false, false, "DejaVu Sans"}),
    testcases::caseName);

// What fontconfig makes of a pattern, e.g. fc-match -f '%{postscriptname}' "Arial:bold".
QString fontconfigMatch(const QString& pattern, const char* format) {
    // Trims the answer, and returns an empty string when fc-match does not finish or cannot be
    // started. The test that uses it checks for that before it compares.
    QProcess process;
    process.start(QStringLiteral("fc-match"),
                  {QStringLiteral("-f"), QString::fromUtf8(format), pattern});
    if (!process.waitForFinished(30000)) {
        ADD_FAILURE() << "fc-match did not finish";
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

struct SubstitutedCase {
    const char* name;
    const char* fontName;
    bool bold;
    bool italic;
};

class QtPrinterSurfaceSubstitution : public testing::TestWithParam<SubstitutedCase> {};

// A name no family is installed under is resolved as the system resolves it, the way every
// program on the machine gets it: fontconfig's metric-compatible families, not DejaVu Sans.
TEST_P(QtPrinterSurfaceSubstitution, printsTheFamilyFontconfigMatchesAndNamesIt) {
    const SubstitutedCase& c = GetParam();
    const QString name = QString::fromUtf8(c.fontName);
    QString pattern = name;
    if (c.bold)
        pattern += QStringLiteral(":bold");
    if (c.italic)
        pattern += QStringLiteral(":italic");
    // The PostScript name is asked for with the style, as bold and italic are fonts of their own;
    // the family is asked for without it. Only the first family name is taken, since a font may
    // have several.
    const QString postscript = fontconfigMatch(pattern, "%{postscriptname}");
    const QString family = fontconfigMatch(name, "%{family[0]}");
    ASSERT_FALSE(postscript.isEmpty());
    // Two conditions have to hold or the test would prove nothing: the name must not be installed
    // itself, and the match must differ from DejaVu Sans, which is also what an unknown name falls
    // back to.
    ASSERT_FALSE(PrinterFonts::families().contains(name)) << "installed under its own name";
    ASSERT_NE(family, QStringLiteral("DejaVu Sans")) << "fontconfig has nothing closer";

    PdfPrint print;
    auto& surface = print.surface();
    setFont(surface, name, 11, c.italic, c.bold);
    surface.Scale(0, 0, 10, 12);
    print.printAt(1, 1, QStringLiteral("Abc"));
    ASSERT_EQ(print.finish().size(), 3u);
    const QString fonts = pdfFonts(print.path());
    EXPECT_TRUE(fonts.contains(postscript + QLatin1Char(' '))) << postscript.toStdString() << "\n"
                                                               << fonts.toStdString();
    EXPECT_FALSE(fonts.contains(QStringLiteral("DejaVuSans "))) << fonts.toStdString();
    EXPECT_EQ(surface.printingFamily(name, c.bold, c.italic), family);
}

INSTANTIATE_TEST_SUITE_P(
    Names, QtPrinterSurfaceSubstitution,
    testing::Values(SubstitutedCase{"timesNewRoman", "Times New Roman", false, false},
                    SubstitutedCase{"timesNewRomanBold", "Times New Roman", true, false},
                    SubstitutedCase{"times", "Times", false, false},
                    SubstitutedCase{"arial", "Arial", false, false},
                    SubstitutedCase{"arialItalic", "Arial", false, true},
                    SubstitutedCase{"courierNew", "Courier New", false, false}),
    testcases::caseName);

struct GridSizeCase {
    const char* name;
    double extent;  // the scale (0, 0)-(E, E + 2)
    bool fits;
};

class QtPrinterSurfaceGridSize : public testing::TestWithParam<GridSizeCase> {};

// testLayout() at 1200 dpi: a printable area of 170 × 247 mm, which Qt gives as 6.70 × 9.72
// inches, 8040 × 11664 dots. A grid
// whose cells would be smaller than a dot is refused before anything is drawn.
TEST_P(QtPrinterSurfaceGridSize, refusesAGridWhoseCellsAreSmallerThanADot) {
    const GridSizeCase& c = GetParam();
    PdfPrint print;
    auto& surface = print.surface();
    surface.DocumentName(QStringLiteral("/daten/dicht%1.dov"));
    setFont(surface, QStringLiteral("DejaVu Sans"), 4);
    surface.Scale(0, 0, c.extent, c.extent + 2);
    print.printAt(1, 0, QStringLiteral("A"));
    surface.Line(0, 0, 1, 1, 1);
    if (c.fits) {
        EXPECT_EQ(surface.failure(), std::nullopt);
        EXPECT_EQ(print.finish().size(), 1u);
        return;
    }
    ASSERT_TRUE(surface.failure().has_value());
    const QString message = said(*surface.failure());
    const QLocale german(QLocale::German, QLocale::Germany);
    for (const QString& part :
         {QStringLiteral("Das Bild „/daten/dicht%1.dov“ ist zu groß für eine Seite: "),
          german.toString(c.extent, 'g', 12) + QStringLiteral(" × ") +
              german.toString(c.extent + 2, 'g', 12),
          QStringLiteral("170 × 247 mm (A4, 1200 dpi)"),
          QStringLiteral("kleiner als ein Druckpunkt"),
          QStringLiteral("Es wurde nichts gedruckt.")}) {
        EXPECT_TRUE(message.contains(part))
            << message.toStdString() << "\nlacks: " << part.toStdString();
    }
    const auto outcome = surface.EndDoc();
    EXPECT_EQ(outcome.status, Status::Failed);
    EXPECT_EQ(said(outcome), message);
    EXPECT_FALSE(QFileInfo::exists(print.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Extents, QtPrinterSurfaceGridSize,
    testing::Values(GridSizeCase{"usual", 136, true},
                    // Across, 8040 cells still have a dot each, and down 8042 rows.
                    GridSizeCase{"oneDotACell", 8040, true},
                    GridSizeCase{"belowADotAcross", 8041, false},
                    // A dense 1 MiB file of rowBytes 1, as the preview estimates it.
                    GridSizeCase{"megabyteOfRows", 1048560, false}),
    testcases::caseName);

struct MemoryCase {
    const char* name;
    PrintKind kind;
    int rowBytes;
    const char* extension;
    std::int64_t dataBytes;
    const char* expected;  // what the outcome or the problem says
};

class QtPrinterSurfaceMemory : public testing::TestWithParam<MemoryCase> {};

// Under an address-space limit, in a child: a print of a huge or dense file never needs more
// than the stated bound; it either prints or is refused with its reason.
TEST_P(QtPrinterSurfaceMemory, aPrintStaysWithinItsBoundWhateverTheFile) {
    const MemoryCase& c = GetParam();
    FixtureFolder folder;
    const QString picture = folder.filePath(QStringLiteral("dicht.") + c.extension);
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GraphicBytes::header(static_cast<std::uint8_t>(c.rowBytes)));
        const QByteArray block(1 << 16, '\xff');
        for (std::int64_t left = c.dataBytes; left > 0; left -= block.size())
            file.write(
                block.left(static_cast<qsizetype>(std::min<std::int64_t>(left, block.size()))));
    }
    // The preview's estimate: every byte inked.
    const std::int64_t lastInkBit = (16 + c.dataBytes) * 8 - 1;
    const std::int64_t extent = c.extension == std::string_view("sty")
                                    ? (lastInkBit / 8 + 1) / (c.rowBytes + 1) + 2
                                    : (lastInkBit / 8 + 1) / c.rowBytes;
    const auto child = ProcessProbe::runInChild([&]() -> QByteArray {
        // What the process has mapped now, and the bound on top of it.
        if (!ProcessProbe::limitAddressSpace(std::int64_t{1} << 30))
            return "no limit";
        QtPrinterSurface surface(QtPrinterSurface::Destination::noPrinter(folder.path()));
        const PrintRequest request{QStringLiteral("Bildbetrachter"), QStringLiteral("DejaVu Sans"),
                                   QStringLiteral("4"), QStringLiteral("normal")};
        const auto result = PrintCommand::run(
            c.kind, request, {PictureFile::fromPath(picture), extent}, false, surface);
        if (!result)
            return ("problem:" + said(result.error().printer)).toUtf8();
        return ("outcome:" + said(result.value())).toUtf8();
    });
    ASSERT_TRUE(child.ran) << child.problem.toStdString();
    EXPECT_TRUE(QString::fromUtf8(child.output).contains(QString::fromUtf8(c.expected)))
        << child.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, QtPrinterSurfaceMemory,
    testing::Values(
        MemoryCase{"dense16MiBSingle", PrintKind::SingleSheet, 1, "dov", 16 << 20,
                   "problem:Das Bild „"},
        MemoryCase{"dense16MiBFourUp", PrintKind::FourPostcards, 1, "dov", 16 << 20,
                   "zu groß für eine Seite"},
        // The most letters a page takes: 2040 columns, 9000 rows, all inked.
        MemoryCase{"densestFlowingRows", PrintKind::SingleSheet, 255, "sty", 255 * 9000,
                   "mehr als 16.777.216 Zeichen"},
        MemoryCase{"denseRecordRowsThatFits", PrintKind::SingleSheet, 16, "dov", 16 * 4000,
                   "outcome:Es ist kein Drucker eingerichtet. Der Ausdruck wurde als PDF-Datei"}),
    testcases::caseName);

TEST(QtPrinterSurface, aCancelWhileTheDocumentEndsDiscardsIt) {
    PdfPrint print;
    auto& surface = print.surface();
    int asked = 0;
    bool cancel = false;
    surface.setProgress([&](std::int64_t, std::int64_t) {
        ++asked;
        return !cancel;
    });
    // A page long enough to take its time to end.
    setFont(surface, QStringLiteral("DejaVu Sans"), 4);
    surface.Scale(0, 0, 300, 302);
    for (int row = 0; row < 300; ++row) {
        surface.CurrentY(row);
        for (int col = 0; col < 128; ++col) {
            surface.CurrentX(col);
            surface.Print(QStringLiteral("H"));
        }
    }
    ASSERT_GE(300 * 128, QtPrinterSurface::kLongPage);
    cancel = true;
    const auto outcome = surface.EndDoc();
    surface.setProgress({});
    EXPECT_GT(asked, 0);
    EXPECT_EQ(outcome.status, Status::Discarded);
    EXPECT_EQ(said(outcome), QString());
    EXPECT_FALSE(QFileInfo::exists(print.path()));

    // The next document is not cancelled.
    printWord(surface, QStringLiteral("Ganz"));
    EXPECT_EQ(print.finish().size(), 4u);
}

TEST(QtPrinterSurface, aFullDiskIsNamedInGerman) {
    SmallFileSystem disk;
    if (!disk.mounted()) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            FAIL() << disk.whyNot().toStdString();
        GTEST_SKIP() << disk.whyNot().toStdString();
    }
    ASSERT_TRUE(disk.fill());
    const QString path = disk.path() + QStringLiteral("/druck.pdf");
    QtPrinterSurface surface(QtPrinterSurface::Destination::pdfFile(path));
    printWord(surface, QStringLiteral("Voll"));
    const auto outcome = surface.EndDoc();
    EXPECT_EQ(outcome.status, Status::Failed);
    EXPECT_EQ(said(outcome),
              QStringLiteral("Die PDF-Datei „%1“ kann nicht geschrieben werden. Auf dem "
                             "Datenträger ist kein Platz mehr. Es wurde nichts gedruckt.")
                  .arg(path));
    EXPECT_EQ(entriesOf(disk.path()), QStringList{"voll"});
}

}  // namespace
