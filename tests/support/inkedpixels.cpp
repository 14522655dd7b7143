/*
 * Collects the coordinates of all pixels that differ from one background colour, the surface's own
 * or opaque white, by scanning the whole image.
 */
#include "support/inkedpixels.h"

#include "desktop/imagepicturesurface.h"

#include <QImage>

namespace {

std::set<std::pair<int, int>> differingFrom(const QImage& image, QRgb background) {
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The comparison is exact and includes alpha, so even a slightly tinted pixel counts.
            if (image.pixel(x, y) != background) {
                pixels.insert({x, y});
            }
        }
    }
    return pixels;
}

}  // namespace

std::set<std::pair<int, int>> inkedPixels(const ImagePictureSurface& surface) {
    return differingFrom(surface.image(), surface.background().rgb());
}

std::set<std::pair<int, int>> nonWhitePixels(const QImage& image) {
    return differingFrom(image, qRgb(255, 255, 255));
}
