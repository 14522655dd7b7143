#pragma once

#include <QByteArray>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <vector>

/// Pictures that fill their page, and what a printed PDF of them shows, for the tests of where
/// captions and cut marks go.
namespace PageFilling {

/// The two shapes a picture that fills its page may have.
enum class Shape {
    /// An ellipse as wide as a record row (128 dots) and `rows` high: its outline touches the
    /// first and the last row.
    Circle,
    /// One dot per row, from the top-left to the bottom-right corner.
    Diagonal,
};

/// A record-row (.dov) file of rowBytes 16 and `rows` data records drawing `shape`, whose last
/// inked row is row `rows` - 1. With `rows` 136 the page (8 × 17 = 136 units) ends right there.
QByteArray picture(Shape shape, int rows);

/// A4 with margins of its own, so that the printable area's corner is not the page's.
QPageLayout a4();

/// One letter of a PDF's first page and its box, in points from the page's top-left corner.
struct Glyph {
    QChar ch;
    QRectF box;
};
std::vector<Glyph> glyphsOf(const QString& pdf);

/// The part `points` of the PDF's first page rendered at `dpi`, in grey.
QImage rendered(const QString& pdf, const QRectF& points, double dpi);

}  // namespace PageFilling
