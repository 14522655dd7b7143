#pragma once

#include "preview/picturesurface.h"

#include <cstdint>
#include <vector>

/// A picture surface that keeps only where its dots are: one byte for each logical pixel (15
/// twips make one), set where a dot fell. The thumbnail draws on it as the window draws on its
/// image, with no image, font or display: a dot at (x, y) twips is the pixel (floor(x / 15),
/// floor(y / 15)), as on the window at a device-pixel ratio of 1. Text is not kept.
class DotGridSurface : public PictureSurface {
public:
    /// `width` × `height` logical pixels, all clear.
    DotGridSurface(int width, int height);

    Extent extent() const override;
    void Cls() override;
    void PSet(std::int64_t x, std::int64_t y) override;
    void Print(const QString&, LineEnd) override {}
    using PictureSurface::Print;

    int width() const { return width_; }
    int height() const { return height_; }
    bool inked(int x, int y) const {
        return dots_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                     static_cast<std::size_t>(x)] != 0;
    }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> dots_;
};
