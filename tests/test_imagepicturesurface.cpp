// A run of bytes drawn at once (PSetBytes): the same pixels as the dots set one by one, on the
// upright preview's rows (which the surface sets eight pixels at a time) and off them, at
// every ratio, at the image's edges; and a copy of the image taken before never shows them.

#include "desktop/imagepicturesurface.h"
#include "support/recordingpicturesurface.h"

#include "support/printers.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QImage>

#include <bit>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace {

using testcases::PrintTo;
using Pixel = std::pair<int, int>;
using ByteDots = PictureSurface::ByteDots;

// 40 × 12 logical pixels: 600 × 180 twips.
constexpr QSize kSize(40, 12);

ImagePictureSurface makeSurface(qreal ratio) {
    return ImagePictureSurface(kSize, ratio, QFont(), Qt::white, Qt::black);
}

std::set<Pixel> inkedPixels(const QImage& image) {
    std::set<Pixel> inked;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != QColor(Qt::white).rgb()) {
                inked.insert({x, y});
            }
        }
    }
    return inked;
}

/// The run's dots set one at a time, as the interface says they lie.
void setOneByOne(PictureSurface& surface, const std::vector<std::uint8_t>& bytes,
                 const ByteDots& d) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<std::int64_t>(i);
        for (int k = 0; k < 8; ++k) {
            if ((bytes[i] & (0x80 >> k)) != 0) {
                const std::int64_t dx = d.byteStepX * byte + d.bitStepX * k;
                const std::int64_t dy = d.byteStepY * byte + d.bitStepY * k;
                surface.PSet(d.firstX + dx, d.firstY + dy);
                surface.PSet(d.secondX + dx, d.secondY + dy);
            }
        }
    }
}

struct RunCase {
    const char* name;
    qreal ratio;
    std::vector<std::uint8_t> bytes;
    ByteDots dots;
};

class BytesAtOnce : public testing::TestWithParam<RunCase> {};

TEST_P(BytesAtOnce, setsTheSamePixelsAsTheDotsOneByOne) {
    const RunCase& c = GetParam();
    ImagePictureSurface atOnce = makeSurface(c.ratio);
    ImagePictureSurface oneByOne = makeSurface(c.ratio);
    // Pixels inked before stay inked: a run only adds ink.
    atOnce.PSet(0, 0);
    oneByOne.PSet(0, 0);
    atOnce.PSetBytes(c.bytes, c.dots);
    setOneByOne(oneByOne, c.bytes, c.dots);
    EXPECT_EQ(atOnce.image(), oneByOne.image());
    EXPECT_FALSE(inkedPixels(atOnce.image()).empty());
}

const std::vector<std::uint8_t> kMixed = {0xA5, 0x00, 0xFF, 0x81, 0x3C, 0x01, 0x80, 0x5A};
// The upright preview's steps: a pixel a bit, eight a byte.
constexpr std::int64_t kBit = 15;
constexpr std::int64_t kByte = 120;

INSTANTIATE_TEST_SUITE_P(
    ImagePictureSurface, BytesAtOnce,
    testing::Values(
        // The preview's two dots of a bit 7 twips apart: the same pixel row here ...
        RunCase{"uprightSameRow", 1.0, kMixed, {15, 30, 15, 37, kBit, 0, kByte, 0}},
        // ... and two rows here.
        RunCase{"uprightTwoRows", 1.0, kMixed, {15, 40, 15, 47, kBit, 0, kByte, 0}},
        RunCase{"uprightNotOnAPixelsStart", 1.0, kMixed, {22, 40, 22, 47, kBit, 0, kByte, 0}},
        RunCase{"uprightPastTheRightEdge", 1.0, kMixed, {300, 40, 300, 47, kBit, 0, kByte, 0}},
        RunCase{
            "uprightLastByteEndsAtTheEdge", 1.0, {0xFF, 0xFF}, {360, 0, 360, 7, kBit, 0, kByte, 0}},
        RunCase{"uprightFromLeftOfTheImage", 1.0, kMixed, {-60, 40, -60, 47, kBit, 0, kByte, 0}},
        RunCase{"uprightFirstRowAboveTheImage", 1.0, kMixed, {15, -5, 15, 2, kBit, 0, kByte, 0}},
        RunCase{
            "uprightSecondRowBelowTheImage", 1.0, kMixed, {15, 173, 15, 180, kBit, 0, kByte, 0}},
        RunCase{"uprightBothRowsOff", 1.0, {0xFF}, {15, 200, 15, 207, kBit, 0, kByte, 0}},
        RunCase{"uprightAtRatioTwo", 2.0, kMixed, {15, 40, 15, 47, kBit, 0, kByte, 0}},
        RunCase{"uprightAtRatioOneAndAHalf", 1.5, kMixed, {15, 40, 15, 47, kBit, 0, kByte, 0}},
        // Turned: up a column, the two dots side by side.
        RunCase{"turned", 1.0, kMixed, {107, 170, 100, 170, 0, -kBit, 0, -8 * kBit}},
        RunCase{"turnedAtRatioTwo", 2.0, kMixed, {107, 170, 100, 170, 0, -kBit, 0, -8 * kBit}}),
    testcases::caseName);

TEST(ImagePictureSurfaceBytes, inksTheBitsOfEachByteLeftToRight) {
    // 0xA5 = 1010 0101 and 0x01 from logical pixel 3 on; both dots in row 2.
    ImagePictureSurface surface = makeSurface(1.0);
    const std::vector<std::uint8_t> bytes = {0xA5, 0x01};
    surface.PSetBytes(bytes, {45, 30, 45, 37, kBit, 0, kByte, 0});
    const std::set<Pixel> expected = {{3, 2}, {5, 2}, {8, 2}, {10, 2}, {18, 2}};
    EXPECT_EQ(inkedPixels(surface.image()), expected);
}

TEST(ImagePictureSurfaceBytes, aCopyOfTheImageTakenBeforeARunDoesNotShowIt) {
    ImagePictureSurface surface = makeSurface(1.0);
    surface.PSet(0, 0);
    const QImage before = surface.image();
    const qint64 keyBefore = before.cacheKey();
    const std::vector<std::uint8_t> bytes = {0xFF};
    surface.PSetBytes(bytes, {15, 30, 15, 37, kBit, 0, kByte, 0});

    EXPECT_EQ(inkedPixels(before), (std::set<Pixel>{{0, 0}}));
    EXPECT_EQ(inkedPixels(surface.image()).size(), 9U);
    EXPECT_NE(surface.image().cacheKey(), keyBefore);
}

TEST(PictureSurfaceBytes, setsEachDotOnTheSurfaceInOrderAndLeavesOutTheOthers) {
    // 200 × 50 twips: every bit's second dot lies below it, the first byte's first bit left.
    RecordingPictureSurface surface({200, 50});
    const std::vector<std::uint8_t> bytes = {0xC1, 0x40, 0x01};
    surface.PSetBytes(bytes, {-10, 45, -10, 52, 10, 0, 80, 0});
    using Dot = RecordingPictureSurface::Dot;
    // 0xC1: bits 0, 1 and 7 at x = -10, 0, 60; 0x40: bit 1 at 80; 0x01: bit 7 at 220, right of it.
    EXPECT_EQ(surface.dots(), (std::vector<Dot>{{0, 45}, {60, 45}, {80, 45}}));
}

}  // namespace
