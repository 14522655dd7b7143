/*
 * Finds the row count from the width, and tells the sheet's extent E that a given row count leads
 * to. Both rest on rowBytes(), so columns reach E in whole bytes plus one.
 */
#include "imaging/printedproportions.h"

#include <algorithm>
#include <cmath>

int PrintedProportions::rowBytes(RowLayout layout, int width) {
    return layout == RowLayout::RecordRows ? 16 : (width + 7) / 8;
}

long long PrintedProportions::pageExtent(RowLayout layout, int width, long long rows) {
    const long long columnsExtent = 8LL * (rowBytes(layout, width) + 1);
    return std::max(columnsExtent, rows);
}

long long PrintedProportions::rows(QSize source, int width, RowLayout layout, bool keepAspect,
                                   QSizeF printableArea) {
    const double sourceRatio = double(source.height()) / double(source.width());
    if (!keepAspect) {
        return std::max(1LL, std::llround(sourceRatio * width));
    }
    // rows × (height / (E + 2)) / (width × (across / E)) = sourceRatio, so
    // rows × E / (E + 2) = k:
    const double k = width * sourceRatio * printableArea.width() / printableArea.height();
    const double fixedExtent = 8.0 * (rowBytes(layout, width) + 1);
    // First assumes the columns set E. A square source 256 wide in flowing rows on 575 × 822: E =
    // 264, k ≈ 179.1, rows ≈ 180.4, so 180.
    double rows = k * (fixedExtent + 2.0) / fixedExtent;
    if (rows > fixedExtent) {
        // The rows themselves set E: rows² / (rows + 2) = k.
        rows = (k + std::sqrt(k * k + 8.0 * k)) / 2.0;
    }
    return std::max(1LL, std::llround(rows));
}
