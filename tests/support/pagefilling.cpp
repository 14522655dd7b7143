/*
 * Builds picture files with ink from the first row to the last, and reads back through Poppler
 * what the first page of a PDF shows. picture puts a header before rows of 16 bytes whose dots ink
 * sets. glyphsOf and rendered both open the PDF through firstPage, which reports an unreadable
 * file as a test failure and leaves them to return an empty result.
 */
#include "support/pagefilling.h"

#include "support/graphicbytes.h"

#include <poppler-qt6.h>

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace PageFilling {

namespace {

constexpr int kDots = 128;

// The highest bit of a byte is its leftmost dot: dot 10 of row 2 is bit 0x20 of byte 33. Or-ing
// keeps the dots already set in that byte.
void ink(QByteArray& data, int row, int dot) {
    const auto at = static_cast<qsizetype>(row * 16 + dot / 8);
    data[at] = static_cast<char>(static_cast<unsigned char>(data[at]) | (0x80 >> (dot % 8)));
}

/// The PDF's document, kept while its first page is read.
struct FirstPage {
    // Declared before the page, so that it is destroyed after it: members go in reverse order.
    std::unique_ptr<Poppler::Document> document;
    std::unique_ptr<Poppler::Page> page;
};

FirstPage firstPage(const QString& pdf) {
    FirstPage first;
    first.document = Poppler::Document::load(pdf);
    if (!first.document || first.document->numPages() < 1) {
        ADD_FAILURE() << "no readable PDF at " << pdf.toStdString();
        return first;
    }
    first.document->setRenderHint(Poppler::Document::Antialiasing);
    first.page = first.document->page(0);
    return first;
}

}  // namespace

QByteArray picture(Shape shape, int rows) {
    QByteArray data = GraphicBytes::data(std::int64_t{rows} * 16, {});
    for (int row = 0; row < rows; ++row) {
        if (shape == Shape::Diagonal) {
            // Both corners are hit exactly: with 136 rows, row 0 gives dot 0 and row 135 gives 135
            // * 127 / 135 = 127. A single row would divide by zero and gets dot 0 instead.
            ink(data, row, rows > 1 ? row * (kDots - 1) / (rows - 1) : 0);
            continue;
        }
        // Both halves of the ellipse's outline in this row, from its centre outwards.
        const double half = (rows - 1) / 2.0;
        const double v = (row - half) / half;
        // With 136 rows, `v` is -1 in row 0, so `u` is 0 and both halves land on dot 64; in row 67
        // `u` is nearly 63.5 and they land on dots 0 and 127. The max keeps a rounding error from
        // giving sqrt a negative number.
        const double u = std::sqrt(std::max(0.0, 1 - v * v)) * (kDots - 1) / 2.0;
        const double centre = (kDots - 1) / 2.0;
        ink(data, row, static_cast<int>(std::lround(centre - u)));
        ink(data, row, static_cast<int>(std::lround(centre + u)));
    }
    return GraphicBytes::header(16) + data;
}

QPageLayout a4() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 20, 25, 30),
                       QPageLayout::Millimeter);
}

std::vector<Glyph> glyphsOf(const QString& pdf) {
    std::vector<Glyph> glyphs;
    const FirstPage first = firstPage(pdf);
    if (!first.page) {
        return glyphs;
    }
    for (const auto& box : first.page->textList()) {
        const QString text = box->text();
        for (int i = 0; i < text.size(); ++i) {
            glyphs.push_back({text.at(i), box->charBoundingBox(i)});
        }
    }
    return glyphs;
}

QImage rendered(const QString& pdf, const QRectF& points, double dpi) {
    const FirstPage first = firstPage(pdf);
    if (!first.page) {
        return {};
    }
    // A point is 1/72 inch, so at 144 dpi the corner (36, 72) becomes pixel (72, 144). QRect
    // counts its bottom-right pixel as inside: corners 0 and 72 make a width of 73.
    const QRect pixels(QPointF(points.topLeft() * dpi / 72).toPoint(),
                       QPointF(points.bottomRight() * dpi / 72).toPoint());
    return first.page
        ->renderToImage(dpi, dpi, pixels.x(), pixels.y(), pixels.width(), pixels.height())
        .convertToFormat(QImage::Format_Grayscale8);
}

}  // namespace PageFilling
