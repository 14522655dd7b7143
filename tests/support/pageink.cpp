/*
 * Counts and compares the ink of grey images. samePicture runs unmatchedInk in both directions,
 * because one run only finds ink of its first image that the second lacks; unmatchedInk in turn
 * asks inkNearby about each dark pixel. Rows are read as one byte per pixel, so the images must be
 * in an 8-bit grey format.
 */
#include "support/pageink.h"

#include <algorithm>

namespace {

/// Whether `image` has ink (grey below half) at most one pixel from (x, y).
bool inkNearby(const QImage& image, int x, int y) {
    // The window is cut off at the image's edges: at (0, 0) it covers rows 0 and 1 and columns 0
    // and 1.
    for (int row = std::max(0, y - 1); row <= std::min(image.height() - 1, y + 1); ++row) {
        const uchar* line = image.constScanLine(row);
        for (int column = std::max(0, x - 1); column <= std::min(image.width() - 1, x + 1);
             ++column) {
            if (line[column] < 128) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

namespace PageInk {

int darkPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            count += line[x] < 160;
        }
    }
    return count;
}

double unmatchedInk(const QImage& a, const QImage& b) {
    // Images of different sizes, or null ones, count as wholly unmatched, which makes samePicture
    // fail. Past this check (x, y) is inside both images.
    if (a.size() != b.size() || a.isNull()) {
        return 1;
    }
    qint64 ink = 0;
    qint64 unmatched = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* line = a.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            if (line[x] < 128) {
                ++ink;
                unmatched += !inkNearby(b, x, y);
            }
        }
    }
    // A blank page has no ink to miss and gives 0 instead of dividing by zero. Compared with an
    // inked page, samePicture still fails, since the other direction gives 1.
    return ink == 0 ? 0 : double(unmatched) / double(ink);
}

testing::AssertionResult samePicture(const QImage& a, const QImage& b) {
    const double aOnly = unmatchedInk(a, b);
    const double bOnly = unmatchedInk(b, a);
    if (aOnly < 0.01 && bOnly < 0.01) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << aOnly << " of the first page's ink and " << bOnly
                                       << " of the second's have no match on the other";
}

}  // namespace PageInk
