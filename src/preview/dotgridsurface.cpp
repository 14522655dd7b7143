/*
 * Turns dot positions in twips into marks in one row-major byte array, whose size the constructor
 * fixes from the clamped width and height and which Cls zeroes without resizing.
 */
#include "preview/dotgridsurface.h"

#include "preview/windowmeasures.h"

#include <algorithm>

DotGridSurface::DotGridSurface(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      dots_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

PictureSurface::Extent DotGridSurface::extent() const {
    return {std::int64_t{width_} * WindowMeasures::kTwipsPerPixel,
            std::int64_t{height_} * WindowMeasures::kTwipsPerPixel};
}

void DotGridSurface::Cls() {
    std::fill(dots_.begin(), dots_.end(), 0);
}

void DotGridSurface::PSet(std::int64_t x, std::int64_t y) {
    const Extent size = extent();
    // As unsigned numbers negative coordinates become huge, so one comparison per axis drops dots
    // off either edge.
    if (static_cast<std::uint64_t>(x) >= static_cast<std::uint64_t>(size.width) ||
        static_cast<std::uint64_t>(y) >= static_cast<std::uint64_t>(size.height)) {
        return;
    }
    // Neither coordinate is negative here, so the division rounds down: 29 twips is pixel 1.
    const auto column = static_cast<std::size_t>(x / WindowMeasures::kTwipsPerPixel);
    const auto row = static_cast<std::size_t>(y / WindowMeasures::kTwipsPerPixel);
    dots_[row * static_cast<std::size_t>(width_) + column] = 1;
}
