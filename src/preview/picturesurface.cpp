/*
 * Sets the two dots of each inked bit through PSet, one by one, leaving out those off the surface;
 * a plain default for surfaces without a faster way.
 */
#include "preview/picturesurface.h"

#include <bit>

void PictureSurface::PSetBytes(std::span<const std::uint8_t> bytes, const ByteDots& dots) {
    const Extent size = extent();
    const auto set = [this, &size](std::int64_t x, std::int64_t y) {
        if (x >= 0 && y >= 0 && x < size.width && y < size.height) {
            PSet(x, y);
        }
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<std::int64_t>(i);
        // The inked bits only, from the most significant on.
        unsigned left = bytes[i];
        // Each turn takes the highest set bit and clears it: 0x90 gives k = 0, then 3, and ends.
        while (left != 0) {
            const int k = std::countl_zero(static_cast<std::uint8_t>(left));
            left ^= 0x80u >> k;
            const std::int64_t dx = dots.byteStepX * byte + dots.bitStepX * k;
            const std::int64_t dy = dots.byteStepY * byte + dots.bitStepY * k;
            set(dots.firstX + dx, dots.firstY + dy);
            set(dots.secondX + dx, dots.secondY + dy);
        }
    }
}
