// Where ImagePictureSurface puts a dot, and that a dot never reaches an image handed out before it.

#include "support/printers.h"
#include "desktop/imagepicturesurface.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QImage>

#include <cmath>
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

struct DotCase {
    const char* name;
    qreal ratio;
    std::int64_t x;
    std::int64_t y;
};

class DotPlace : public testing::TestWithParam<DotCase> {};

// Device pixel floor(twips · ratio / 15) on each axis, none off the image; at ratio 1 the
// surface takes a whole-number short cut that must land on the same pixel.
TEST_P(DotPlace, isTheFloorOfTwipsTimesRatioOverFifteen) {
    const DotCase& c = GetParam();
    ImagePictureSurface surface = makeSurface(c.ratio);
    surface.PSet(c.x, c.y);

    const QImage& image = surface.image();
    const double px = std::floor(static_cast<double>(c.x) * c.ratio / 15);
    const double py = std::floor(static_cast<double>(c.y) * c.ratio / 15);
    std::optional<std::pair<int, int>> expected;
    if (px >= 0 && py >= 0 && px < image.width() && py < image.height()) {
        expected = std::pair(static_cast<int>(px), static_cast<int>(py));
    }
    EXPECT_EQ(onlyInkedPixel(image), expected);
}

INSTANTIATE_TEST_SUITE_P(
    ImagePictureSurface, DotPlace,
    testing::Values(DotCase{"origin", 1.0, 0, 0}, DotCase{"lastTwipOfFirstPixel", 1.0, 14, 14},
                    DotCase{"firstTwipOfSecondPixel", 1.0, 15, 29},
                    DotCase{"lastPixel", 1.0, 299, 149}, DotCase{"rightOfTheImage", 1.0, 300, 0},
                    DotCase{"belowTheImage", 1.0, 0, 150}, DotCase{"leftOfTheImage", 1.0, -1, 5},
                    DotCase{"farOff", 1.0, INT64_MAX, INT64_MIN}, DotCase{"ratioTwo", 2.0, 22, 8},
                    DotCase{"ratioTwoLastPixel", 2.0, 299, 149},
                    DotCase{"ratioOneAndAHalf", 1.5, 29, 11},
                    DotCase{"ratioTwoRightOfTheImage", 2.0, 300, 0}),
    [](const testing::TestParamInfo<DotCase>& info) { return info.param.name; });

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
