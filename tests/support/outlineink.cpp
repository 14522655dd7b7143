/*
 * Measures letters by the outlines Qt traces for them and judges a font size found elsewhere
 * against that measure. perPoint gives the ink's extent per unit of size, largestSize divides a
 * cell by it, and isLargestStep compares a found size with that quotient.
 */
#include "support/outlineink.h"

#include <QFont>
#include <QPainterPath>
#include <QRectF>

#include <algorithm>

namespace OutlineInk {

namespace {

// Outlines at this many pixels to the em: far beyond any rounding of the font.
constexpr int kEmPixels = 1000;

}  // namespace

QSizeF perPoint(const QString& family, bool bold, bool italic, const QStringList& letters) {
    QFont font(family);
    font.setPixelSize(kEmPixels);
    font.setBold(bold);
    font.setItalic(italic);
    QRectF ink;
    for (const QString& letter : letters) {
        QPainterPath path;
        path.addText(0, 0, font, letter);
        // QRectF::united passes over a null rectangle, so the empty start adds nothing, and a
        // letter without an outline, such as a space, leaves the extent as it was.
        ink = ink.united(path.boundingRect());
    }
    return ink.size() / kEmPixels;
}

double largestSize(QSizeF perPoint, QSizeF cell) {
    // The tighter direction decides: a cell of 20 by 30 with an extent of 2 by 1 gives min(10, 30)
    // = 10.
    return std::min(cell.width() / perPoint.width(), cell.height() / perPoint.height());
}

bool isLargestStep(std::optional<double> found, double exact) {
    constexpr double kStep = 0.5;
    constexpr double kRounding = 0.02;
    if (exact < 1 - kRounding) {
        return !found;
    }
    // With `exact` 10.2, a found 10.0 passes, as 10.0 <= 10.404 and 10.5 >= 9.996; 9.0 fails, as
    // 9.5 is below 9.996.
    return found && *found <= exact * (1 + kRounding) && *found + kStep >= exact * (1 - kRounding);
}

}  // namespace OutlineInk
