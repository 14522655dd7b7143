#include "desktop/pageimageprinter.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdint>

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

}  // namespace
