/*
 * Derives a grid cell's size from the printable area and picks the largest listed letter size that
 * does not exceed the cell's shorter side.
 */
#include "printing/letterfit.h"

#include "printing/numericvalue.h"

#include <algorithm>

QSizeF LetterFit::cellSize(QSizeF areaPoints, std::int64_t pageExtent) {
    // The default QSizeF is -1 by -1, so no positive size fits it.
    if (pageExtent <= 0) {
        return {};
    }
    const auto e = static_cast<double>(pageExtent);
    return {areaPoints.width() / e, areaPoints.height() / (e + 2)};
}

LetterFit::LetterFit(QSizeF cellPoints, double letterPoints, const QStringList& sizeList)
    : cell_(cellPoints), letterPoints_(letterPoints) {
    double best = 0;
    for (const QString& text : sizeList) {
        const double points = NumericValue::read(text);
        // Text that reads as 0 is skipped.
        if (points > 0 && fits(points) && points > best) {
            best = points;
            largestFitting_ = text;
        }
    }
}

bool LetterFit::fits(double points) const {
    return points <= std::min(cell_.width(), cell_.height());
}
