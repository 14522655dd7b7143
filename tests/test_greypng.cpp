// The thumbnail's PNG writer: what it writes reads back, through Qt's own PNG reader, as the
// very pixels it was given, at any size; sizes that do not fit the pixels give no file.

#include "preview/greypng.h"
#include "support/printers.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct PngCase {
    const char* name;
    int width;
    int height;
    /// Gives the pixel at (x, y).
    std::uint8_t (*pixel)(int x, int y);
};

class GreyPngEncode : public testing::TestWithParam<PngCase> {};

TEST_P(GreyPngEncode, readsBackAsTheSamePixels) {
    const PngCase& c = GetParam();
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            pixels.push_back(c.pixel(x, y));
        }
    }
    const auto png = GreyPng::encode(c.width, c.height, pixels);
    ASSERT_TRUE(png.has_value());
    QImage image;
    ASSERT_TRUE(image.loadFromData(*png, "PNG"));
    EXPECT_EQ(image.format(), QImage::Format_Grayscale8);
    ASSERT_EQ(image.width(), c.width);
    ASSERT_EQ(image.height(), c.height);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            ASSERT_EQ(image.constScanLine(y)[x], c.pixel(x, y)) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Images, GreyPngEncode,
    testing::Values(PngCase{"onePixel", 1, 1, [](int, int) -> std::uint8_t { return 102; }},
                    PngCase{"whiteSquare", 16, 16, [](int, int) -> std::uint8_t { return 255; }},
                    // Rows of an odd length, every value of a byte somewhere.
                    PngCase{"everyValue", 17, 16,
                            [](int x, int y) { return static_cast<std::uint8_t>(x * 16 + y); }},
                    PngCase{
                        "tallAndNarrow", 1, 300,
                        [](int, int y) { return static_cast<std::uint8_t>(y % 2 == 0 ? 0 : 255); }},
                    // A thumbnail's size, with values that do not repeat in any short pattern.
                    PngCase{"thumbnailSized", 157, 256,
                            [](int x, int y) {
                                return static_cast<std::uint8_t>(
                                    (x * 7919u + y * 104729u) * 2654435761u >> 24);
                            }}),
    testcases::caseName);

struct RefusedCase {
    const char* name;
    int width;
    int height;
    std::size_t pixels;
};

class GreyPngRefuses : public testing::TestWithParam<RefusedCase> {};

TEST_P(GreyPngRefuses, sizesThatDoNotFitThePixels) {
    const RefusedCase& c = GetParam();
    const std::vector<std::uint8_t> pixels(c.pixels, 255);
    EXPECT_FALSE(GreyPng::encode(c.width, c.height, pixels).has_value());
}

INSTANTIATE_TEST_SUITE_P(Sizes, GreyPngRefuses,
                         testing::Values(RefusedCase{"noWidth", 0, 4, 0},
                                         RefusedCase{"noHeight", 4, 0, 0},
                                         RefusedCase{"negative", -2, -2, 4},
                                         RefusedCase{"tooFewPixels", 4, 4, 15},
                                         RefusedCase{"tooManyPixels", 4, 4, 17}),
                         testcases::caseName);

}  // namespace
