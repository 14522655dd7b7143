/*
 * Collects the drawn pixels into a set, so comparisons do not depend on drawing order.
 */
#include "support/inkedpixels.h"

#include "desktop/imagepicturesurface.h"

#include <QImage>

std::set<std::pair<int, int>> inkedPixels(const ImagePictureSurface& surface) {
    const QImage& image = surface.image();
    const QRgb background = surface.background().rgb();
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The comparison includes alpha, and a dot drawn in the background colour goes
            // unnoticed.
            if (image.pixel(x, y) != background) {
                pixels.insert({x, y});
            }
        }
    }
    return pixels;
}
