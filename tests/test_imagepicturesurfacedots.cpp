// Where ImagePictureSurface puts a dot, and that a dot never reaches an image handed out before it.

#include "desktop/imagepicturesurface.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QImage>

#include <cstdint>
#include <optional>
#include <utility>

namespace {

using testcases::PrintTo;

// 20 × 10 logical pixels: 300 × 150 twips.
constexpr QSize kSize(20, 10);

ImagePictureSurface makeSurface(qreal ratio) {
    return ImagePictureSurface(kSize, ratio, QFont(), Qt::white, Qt::black);
}

std::optional<std::pair<int, int>> onlyInkedPixel(const QImage& image) {
    std::optional<std::pair<int, int>> found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != QColor(Qt::white).rgb()) {
                if (found) {
                    return std::pair(-2, -2);
                }
                found = std::pair(x, y);
            }
        }
    }
    return found;
}

using Pixel = std::pair<int, int>;

struct DotCase {
    const char* name;
    qreal ratio;
    std::int64_t x;
    std::int64_t y;
    /// The one device pixel inked, worked out by hand; none where the dot lies off the image.
    std::optional<Pixel> pixel;
};

class DotPlace : public testing::TestWithParam<DotCase> {};

// Device pixel floor(twips · ratio / 15) on each axis, none off the image; at ratio 1 the
// surface takes a whole-number short cut that must land on the same pixel.
TEST_P(DotPlace, isTheFloorOfTwipsTimesRatioOverFifteen) {
    const DotCase& c = GetParam();
    ImagePictureSurface surface = makeSurface(c.ratio);
    surface.PSet(c.x, c.y);
    EXPECT_EQ(onlyInkedPixel(surface.image()), c.pixel);
}

constexpr auto kOff = std::nullopt;

// The image is 20 × 10 pixels at ratio 1, 30 × 15 at ratio 1.5 (10 twips a device pixel) and
// 40 × 20 at ratio 2 (7.5 twips a device pixel).
INSTANTIATE_TEST_SUITE_P(ImagePictureSurface, DotPlace,
                         testing::Values(
                             // Ratio 1: 15 twips a pixel.
                             DotCase{"origin", 1.0, 0, 0, Pixel{0, 0}},
                             DotCase{"lastTwipOfFirstPixel", 1.0, 14, 14, Pixel{0, 0}},
                             DotCase{"firstTwipOfSecondPixel", 1.0, 15, 29, Pixel{1, 1}},
                             DotCase{"twips14And15", 1.0, 14, 15, Pixel{0, 1}},
                             DotCase{"twips29And30", 1.0, 29, 30, Pixel{1, 2}},
                             DotCase{"twips30And14", 1.0, 30, 14, Pixel{2, 0}},
                             DotCase{"lastPixel", 1.0, 299, 149, Pixel{19, 9}},
                             DotCase{"rightOfTheImage", 1.0, 300, 0, kOff},
                             DotCase{"belowTheImage", 1.0, 0, 150, kOff},
                             DotCase{"leftOfTheImage", 1.0, -1, 5, kOff},
                             DotCase{"farOff", 1.0, INT64_MAX, INT64_MIN, kOff},
                             // Ratio 1.5: 14 → 1.4, 15 → 1.5, 29 → 2.9, 30 → 3.0.
                             DotCase{"ratioOneAndAHalfTwips14And15", 1.5, 14, 15, Pixel{1, 1}},
                             DotCase{"ratioOneAndAHalfTwips29And30", 1.5, 29, 30, Pixel{2, 3}},
                             DotCase{"ratioOneAndAHalfTwips9And10", 1.5, 9, 10, Pixel{0, 1}},
                             DotCase{"ratioOneAndAHalf", 1.5, 29, 11, Pixel{2, 1}},
                             DotCase{"ratioOneAndAHalfLastPixel", 1.5, 299, 149, Pixel{29, 14}},
                             DotCase{"ratioOneAndAHalfRightOfTheImage", 1.5, 300, 0, kOff},
                             DotCase{"ratioOneAndAHalfBelowTheImage", 1.5, 0, 150, kOff},
                             // Ratio 2: 14 → 1.87, 15 → 2, 29 → 3.87, 30 → 4; 7 → 0.93, 8 → 1.07.
                             DotCase{"ratioTwoTwips14And15", 2.0, 14, 15, Pixel{1, 2}},
                             DotCase{"ratioTwoTwips29And30", 2.0, 29, 30, Pixel{3, 4}},
                             DotCase{"ratioTwoHalfPixel", 2.0, 7, 8, Pixel{0, 1}},
                             DotCase{"ratioTwo", 2.0, 22, 8, Pixel{2, 1}},
                             DotCase{"ratioTwoLastPixel", 2.0, 299, 149, Pixel{39, 19}},
                             DotCase{"ratioTwoRightOfTheImage", 2.0, 300, 0, kOff},
                             DotCase{"ratioTwoBelowTheImage", 2.0, 0, 150, kOff}),
                         [](const testing::TestParamInfo<DotCase>& info) {
                             return info.param.name;
                         });

TEST(ImagePictureSurface, aCopyOfTheImageTakenBeforeADotDoesNotShowIt) {
    ImagePictureSurface surface = makeSurface(1.0);
    surface.PSet(0, 0);
    const QImage before = surface.image();
    const qint64 keyBefore = before.cacheKey();
    surface.PSet(30, 30);

    EXPECT_EQ(onlyInkedPixel(before), std::pair(0, 0));
    EXPECT_EQ(surface.image().pixel(2, 2), QColor(Qt::black).rgb());
    // A cache of the image (a pixmap, a texture) sees that it changed.
    EXPECT_NE(surface.image().cacheKey(), keyBefore);
}

TEST(ImagePictureSurface, dotsAfterClsAndAfterARatioChangeLandOnTheNewImage) {
    ImagePictureSurface surface = makeSurface(1.0);
    surface.PSet(0, 0);
    surface.Cls();
    surface.PSet(45, 15);
    EXPECT_EQ(onlyInkedPixel(surface.image()), std::pair(3, 1));

    surface.Cls();
    surface.setDevicePixelRatio(2.0);
    surface.PSet(45, 15);
    EXPECT_EQ(onlyInkedPixel(surface.image()), std::pair(6, 2));
}

}  // namespace
