/*
 * Renders the canvas's viewport and compares its pixels with the expected dots, allowing for zoom
 * and scroll position. From zoom 1 up it goes dot by dot and samples one pixel for each; below
 * that it goes pixel by pixel and looks at all the dots underneath. The first mismatch ends the
 * check.
 */
#include "support/canvasdots.h"

#include "desktop/picturecanvas.h"

#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

void expectTheDots(PictureCanvas& canvas, const std::set<ReferenceDots::Dot>& dots) {
    const QImage image = canvas.renderViewport();
    const double zoom = canvas.zoom();
    const int scrollX = canvas.horizontalScrollBar()->value();
    const int scrollY = canvas.verticalScrollBar()->value();
    const std::int64_t width = canvas.picture()->width();
    const std::int64_t height = canvas.picture()->height();
    // The dots as a bitmap, for the spans of many dots.
    std::vector<bool> inkedAt(static_cast<std::size_t>(width * height), false);
    // Row by row, y * width + x; the index is not checked, so every dot must lie inside the
    // picture.
    for (const auto& [x, y] : dots) {
        inkedAt[static_cast<std::size_t>(y * width + x)] = true;
    }
    int checked = 0;
    int black = 0;
    if (zoom >= 1.0) {
        for (std::int64_t y = 0; y < height; ++y) {
            for (std::int64_t x = 0; x < width; ++x) {
                // The cell's centre keeps clear of rounding at its edges: at zoom 2.5, dot 3 is
                // sampled at floor(3.5 * 2.5) = 8, less the scroll offset.
                const int px =
                    static_cast<int>(std::floor((static_cast<double>(x) + 0.5) * zoom)) - scrollX;
                const int py =
                    static_cast<int>(std::floor((static_cast<double>(y) + 0.5) * zoom)) - scrollY;
                if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) {
                    continue;
                }
                ++checked;
                const bool dark = qGray(image.pixel(px, py)) < 128;
                black += dark ? 1 : 0;
                ASSERT_EQ(dark, dots.contains({x, y})) << "dot " << x << "," << y;
            }
        }
    } else {
        // The dots a pixel touches, end excluded, partly covered ones included: at zoom 0.75 and
        // no scroll, pixel 1 runs from 1.33 to 2.67 and gives 1 to 3, so dots 1 and 2.
        const auto span = [zoom](int pixel, int scroll) {
            return std::make_pair(
                static_cast<std::int64_t>(std::floor((pixel + scroll) / zoom)),
                static_cast<std::int64_t>(std::ceil((pixel + scroll + 1) / zoom)));
        };
        for (int py = 0; py < image.height(); ++py) {
            const auto [y0, y1] = span(py, scrollY);
            // Spans only move down as py grows, so the remaining pixels lie below the picture too.
            if (y0 >= height) {
                break;
            }
            for (int px = 0; px < image.width(); ++px) {
                const auto [x0, x1] = span(px, scrollX);
                if (x0 >= width) {
                    break;
                }
                bool inked = false;
                bool clear = false;
                for (std::int64_t y = y0; y < std::min(y1, height); ++y) {
                    for (std::int64_t x = x0; x < std::min(x1, width); ++x) {
                        (inkedAt[static_cast<std::size_t>(y * width + x)] ? inked : clear) = true;
                    }
                }
                ++checked;
                const bool dark = qGray(image.pixel(px, py)) < 128;
                black += dark ? 1 : 0;
                // Over a mix of inked and clear dots either colour passes; only a uniform span
                // fixes it.
                ASSERT_TRUE(dark ? inked : clear) << "pixel " << px << "," << py;
            }
        }
    }
    // Without these two, a view showing no dots or only white ones could pass unnoticed.
    EXPECT_GT(checked, 0);
    EXPECT_GT(black, 0);
}
