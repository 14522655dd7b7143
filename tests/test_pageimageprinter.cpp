#include "desktop/pageimageprinter.h"

#include "output/qtprintersurface.h"
#include "printing/printcommand.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/pageink.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

QPageLayout a4() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

constexpr int kResolution = 1200;

/// Paints `pages` pages, on page i a black square of a tenth of the area's width whose left
/// edge lies i tenths in; the painter's scale to tenths is set once, before the first page.
void paintPages(PageImagePrinter& printer, int pages) {
    QPainter painter(&printer);
    const double tenth = printer.width() / 10.0;
    painter.scale(tenth, tenth);
    for (int i = 0; i < pages; ++i) {
        if (i > 0) {
            ASSERT_TRUE(printer.newPage());
        }
        painter.fillRect(QRectF(i % 10, 1, 1, 1), Qt::black);
    }
}

/// Whether `image` is dark in the middle of the square of page `i` and light beside it.
bool hasSquare(const QImage& image, int i) {
    const double tenth = image.width() / 10.0;
    const auto grey = [&](double x, double y) {
        return qGray(image.pixel(static_cast<int>(x * tenth), static_cast<int>(y * tenth)));
    };
    return grey(i % 10 + 0.5, 1.5) < 64 && grey((i + 1) % 10 + 0.5, 1.5) > 192 &&
           grey(i % 10 + 0.5, 3.5) > 192;
}

TEST(PageImagePrinterPages, eachPageIsAnImageOfItsOwnWithThePaintersStateKept) {
    PageImagePrinter printer(a4(), kResolution, 100);
    paintPages(printer, 4);
    const auto pages = printer.pages();
    ASSERT_EQ(pages.size(), 4u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pages[i].image.size(), a4().paintRectPixels(100).size());
        EXPECT_TRUE(hasSquare(pages[i].image, static_cast<int>(i)));
    }
    EXPECT_EQ(printer.imageDpi(), 100);
}

TEST(PageImagePrinterPages, manyPagesAreDrawnCoarserWithinTheBound) {
    const QSize one = a4().paintRectPixels(100).size();
    const std::int64_t page = std::int64_t{4} * one.width() * one.height();
    // Room for three pages at 100 dpi; eleven are painted, which take less than three at 50.
    const std::int64_t bound = 3 * page;
    PageImagePrinter printer(a4(), kResolution, 100, {}, bound);
    paintPages(printer, 11);
    const auto pages = printer.pages();
    ASSERT_EQ(pages.size(), 11u);
    std::int64_t bytes = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        bytes += pages[i].image.sizeInBytes();
        // All at the resolution the last page took, each the whole printable area.
        EXPECT_EQ(pages[i].image.size(), pages.back().image.size());
        EXPECT_NEAR(pages[i].part.width(), a4().paintRect(QPageLayout::Point).width(), 1);
        EXPECT_TRUE(hasSquare(pages[i].image, static_cast<int>(i)));
    }
    EXPECT_LE(bytes, bound);
    EXPECT_EQ(printer.imageDpi(), 50);
}

/// A page that draws the postcards' copies itself, as one that offers no devices for them.
class PageDrawingItsCopies : public PageImagePrinter {
public:
    using PageImagePrinter::PageImagePrinter;
    std::unique_ptr<QPaintDevice> makeCopyDevice(QPointF) override { return nullptr; }
};

/// A page that counts the devices it makes for copies drawn apart.
class CountingPage : public PageImagePrinter {
public:
    using PageImagePrinter::PageImagePrinter;
    std::unique_ptr<QPaintDevice> makeCopyDevice(QPointF offset) override {
        ++made;
        return PageImagePrinter::makeCopyDevice(offset);
    }
    int made = 0;
};

struct CopiesCase {
    const char* name;
    const char* font;
    const char* size;
    const char* style;
    bool cutMarks;
    int imageDpi;
    /// The part of the printable area drawn, in points; the whole where empty.
    QRectF part;
};

class PostcardCopiesApart : public testing::TestWithParam<CopiesCase> {};

/// The four postcards of a picture of crossing rows painted on `page`.
QImage postcards(PageImagePrinter& page, const CopiesCase& c, const Progress& progress = {}) {
    FixtureFolder folder;
    QByteArray bytes = GraphicBytes::header(4);
    for (int r = 0; r < 40; ++r) {
        bytes += QByteArray(1, static_cast<char>(0x81 | (r << 1))) + QByteArray(2, '\xA5') +
                 QByteArray(1, static_cast<char>(1 << (r % 8))) + QByteArray(12, '\0');
    }
    const PrintPicture picture{PictureFile::fromPath(folder.write(QStringLiteral("k.sty"), bytes)),
                               0};
    const PrintRequest request{QStringLiteral("Wolke"), QString::fromLatin1(c.font),
                               QString::fromLatin1(c.size), QString::fromLatin1(c.style),
                               c.cutMarks};
    QtPrinterSurface surface(QtPrinterSurface::Destination::device(&page));
    const auto result =
        PrintCommand::run(PrintKind::FourPostcards, request, picture, false, surface, progress);
    EXPECT_TRUE(result) << c.name;
    return page.page();
}

// Each card after the first is drawn in a thread of its own and joined into the page; the
// page is pixel for pixel the one drawn with every card on the page itself, at the resolution
// of the whole page and of a zoomed part, and every card is on it.
TEST_P(PostcardCopiesApart, giveThePageDrawnWithTheCopiesOnIt) {
    const CopiesCase& c = GetParam();
    CountingPage apart(a4(), kResolution, c.imageDpi, c.part);
    PageDrawingItsCopies together(a4(), kResolution, c.imageDpi, c.part);
    const QImage page = postcards(apart, c);
    const QImage reference = postcards(together, c);
    EXPECT_EQ(apart.made, 3);
    ASSERT_EQ(page.size(), reference.size());
    EXPECT_TRUE(page == reference);
    if (c.part.isEmpty()) {
        // Ink in each quarter of the page: four cards.
        const int w = page.width() / 2;
        const int h = page.height() / 2;
        for (const QPoint corner : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)}) {
            SCOPED_TRACE(corner.x() + corner.y());
            const QImage quarter = page.copy(QRect(corner, QSize(w, h)));
            EXPECT_GT(PageInk::darkPixels(quarter.convertToFormat(QImage::Format_Grayscale8)), 200);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Postcards, PostcardCopiesApart,
    testing::Values(CopiesCase{"sansWithCutMarks", "DejaVu Sans", "10", "normal", true, 200, {}},
                    CopiesCase{"serifBoldSmall", "Liberation Serif", "4", "fett", false, 200, {}},
                    CopiesCase{"zoomedPart", "DejaVu Sans", "10", "normal", true, 347,
                               QRectF(200, 300, 150, 120)}),
    [](const testing::TestParamInfo<CopiesCase>& info) { return std::string(info.param.name); });

// A print stopped while the cards are drawn apart ends the copies' threads and leaves no page
// drawn to the end.
TEST(PostcardCopiesApartStopped, endsTheirThreads) {
    CountingPage page(a4(), kResolution, 200);
    int asked = 0;
    FixtureFolder folder;
    const QByteArray bytes = GraphicBytes::header(4) + QByteArray(600 * 16, '\xFF');
    const PrintPicture picture{PictureFile::fromPath(folder.write(QStringLiteral("g.sty"), bytes)),
                               0};
    QtPrinterSurface surface(QtPrinterSurface::Destination::device(&page));
    const auto result = PrintCommand::run(
        PrintKind::FourPostcards,
        {QStringLiteral("Wolke"), QStringLiteral("DejaVu Sans"), QStringLiteral("4"),
         QStringLiteral("normal")},
        picture, false, surface, [&asked](std::int64_t, std::int64_t) { return ++asked < 3; });
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value().status, PrinterSurface::Outcome::Status::Discarded);
    EXPECT_GE(asked, 3);
    // Stopped after the copies began.
    EXPECT_EQ(page.made, 3);
}

}  // namespace
