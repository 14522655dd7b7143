// Where ImagePictureSurface puts a dot (one logical pixel at every device-pixel ratio), that a
// dot never reaches an image handed out before it, and that the window's pictures look the
// same on a screen of scale 1 and 2.

#include "desktop/imagepicturesurface.h"
#include "desktop/picturebox.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/recordingprintersurface.h"
#include "support/windowdriver.h"

#include <QPixmap>
#include <QTest>

#include "support/printers.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

using testcases::PrintTo;

// 20 × 10 logical pixels: 300 × 150 twips.
constexpr QSize kSize(20, 10);

ImagePictureSurface makeSurface(qreal ratio) {
    return ImagePictureSurface(kSize, ratio, QFont(), Qt::white, Qt::black);
}

/// The inked device pixels when they fill one rectangle; an invalid rectangle where they do
/// not, none where no pixel is inked.
std::optional<QRect> inkedRect(const QImage& image) {
    QRect bounds;
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != QColor(Qt::white).rgb()) {
                bounds |= QRect(x, y, 1, 1);
                ++inked;
            }
        }
    }
    if (inked == 0) {
        return std::nullopt;
    }
    return inked == bounds.width() * bounds.height() ? bounds : QRect();
}

struct DotCase {
    const char* name;
    qreal ratio;
    std::int64_t x;
    std::int64_t y;
    /// The device pixels inked, worked out by hand; none where the dot lies off the image.
    std::optional<QRect> pixels;
};

class DotPlace : public testing::TestWithParam<DotCase> {};

// The logical pixel floor(twips / 15) on each axis, none off the image: at ratio 1 its one
// device pixel, at other ratios the device pixels whose centres lie in it (device pixel i
// belongs to logical pixel floor((i + 0.5) / ratio)).
TEST_P(DotPlace, coversTheLogicalPixelOfItsTwips) {
    const DotCase& c = GetParam();
    ImagePictureSurface surface = makeSurface(c.ratio);
    surface.PSet(c.x, c.y);
    EXPECT_EQ(inkedRect(surface.image()), c.pixels);
}

constexpr auto kOff = std::nullopt;

// The image is 20 × 10 pixels at ratio 1, 30 × 15 at ratio 1.5 (10 twips a device pixel) and
// 40 × 20 at ratio 2 (7.5 twips a device pixel).
INSTANTIATE_TEST_SUITE_P(
    ImagePictureSurface, DotPlace,
    testing::Values(
        // Ratio 1: 15 twips a pixel, one device pixel each.
        DotCase{"origin", 1.0, 0, 0, QRect(0, 0, 1, 1)},
        DotCase{"lastTwipOfFirstPixel", 1.0, 14, 14, QRect(0, 0, 1, 1)},
        DotCase{"firstTwipOfSecondPixel", 1.0, 15, 29, QRect(1, 1, 1, 1)},
        DotCase{"twips14And15", 1.0, 14, 15, QRect(0, 1, 1, 1)},
        DotCase{"twips29And30", 1.0, 29, 30, QRect(1, 2, 1, 1)},
        DotCase{"twips30And14", 1.0, 30, 14, QRect(2, 0, 1, 1)},
        DotCase{"lastPixel", 1.0, 299, 149, QRect(19, 9, 1, 1)},
        DotCase{"rightOfTheImage", 1.0, 300, 0, kOff}, DotCase{"belowTheImage", 1.0, 0, 150, kOff},
        DotCase{"leftOfTheImage", 1.0, -1, 5, kOff},
        DotCase{"farOff", 1.0, INT64_MAX, INT64_MIN, kOff},
        // Ratio 1.5: logical pixels 0, 1, 2 take device pixels 0, 1–2, 3.
        DotCase{"ratioOneAndAHalfTwips14And15", 1.5, 14, 15, QRect(0, 1, 1, 2)},
        DotCase{"ratioOneAndAHalfTwips29And30", 1.5, 29, 30, QRect(1, 3, 2, 1)},
        DotCase{"ratioOneAndAHalfTwips9And10", 1.5, 9, 10, QRect(0, 0, 1, 1)},
        DotCase{"ratioOneAndAHalf", 1.5, 29, 11, QRect(1, 0, 2, 1)},
        DotCase{"ratioOneAndAHalfLastPixel", 1.5, 299, 149, QRect(28, 13, 2, 2)},
        DotCase{"ratioOneAndAHalfRightOfTheImage", 1.5, 300, 0, kOff},
        DotCase{"ratioOneAndAHalfBelowTheImage", 1.5, 0, 150, kOff},
        // Ratio 2: two by two device pixels, as the layout doubles.
        DotCase{"ratioTwoTwips14And15", 2.0, 14, 15, QRect(0, 2, 2, 2)},
        DotCase{"ratioTwoTwips29And30", 2.0, 29, 30, QRect(2, 4, 2, 2)},
        DotCase{"ratioTwoHalfPixel", 2.0, 7, 8, QRect(0, 0, 2, 2)},
        DotCase{"ratioTwo", 2.0, 22, 8, QRect(2, 0, 2, 2)},
        DotCase{"ratioTwoLastPixel", 2.0, 299, 149, QRect(38, 18, 2, 2)},
        DotCase{"ratioTwoRightOfTheImage", 2.0, 300, 0, kOff},
        DotCase{"ratioTwoBelowTheImage", 2.0, 0, 150, kOff}),
    testcases::caseName);

TEST(ImagePictureSurface, aCopyOfTheImageTakenBeforeADotDoesNotShowIt) {
    ImagePictureSurface surface = makeSurface(1.0);
    surface.PSet(0, 0);
    const QImage before = surface.image();
    const qint64 keyBefore = before.cacheKey();
    surface.PSet(30, 30);

    EXPECT_EQ(inkedRect(before), QRect(0, 0, 1, 1));
    EXPECT_EQ(surface.image().pixel(2, 2), QColor(Qt::black).rgb());
    // A cache of the image (a pixmap, a texture) sees that it changed.
    EXPECT_NE(surface.image().cacheKey(), keyBefore);
}

TEST(ImagePictureSurface, dotsAfterClsAndAfterARatioChangeLandOnTheNewImage) {
    ImagePictureSurface surface = makeSurface(1.0);
    surface.PSet(0, 0);
    surface.Cls();
    surface.PSet(45, 15);
    EXPECT_EQ(inkedRect(surface.image()), QRect(3, 1, 1, 1));

    surface.Cls();
    surface.setDevicePixelRatio(2.0);
    surface.PSet(45, 15);
    EXPECT_EQ(inkedRect(surface.image()), QRect(6, 2, 2, 2));
}

// Dots set right after a change of ratio, with no Cls and no paint between, land on the new
// image: the old one's memory is gone.
TEST(ImagePictureSurface, dotsRightAfterARatioChangeLandOnTheNewImage) {
    ImagePictureSurface surface = makeSurface(1.0);
    surface.PSet(0, 0);
    surface.setDevicePixelRatio(2.0);
    surface.PSet(45, 15);
    EXPECT_EQ(surface.image().pixel(6, 2), QColor(Qt::black).rgb());
    EXPECT_EQ(surface.image().pixel(0, 0), QColor(Qt::black).rgb());
}

struct ClsCase {
    const char* name;
    std::function<void(ImagePictureSurface&)> draw;
    bool drawn;
};

class ClsAfter : public testing::TestWithParam<ClsCase> {};

// Cls leaves nothing of any way of drawing, also after the image was handed out in between; a
// surface with nothing drawn since it was made or cleared is left as it is, its image unchanged.
TEST_P(ClsAfter, leavesTheBackgroundAndWorksOnlyWhereSomethingWasDrawn) {
    const ClsCase& c = GetParam();
    ImagePictureSurface surface = makeSurface(1.0);
    surface.PSet(0, 0);
    surface.Cls();
    const qint64 cleared = surface.image().cacheKey();
    c.draw(surface);
    EXPECT_EQ(surface.image().cacheKey() != cleared, c.drawn);
    const qint64 drawn = surface.image().cacheKey();
    surface.Cls();
    EXPECT_EQ(inkedRect(surface.image()), std::nullopt);
    EXPECT_EQ(surface.image().cacheKey() != drawn, c.drawn);
    surface.PSet(45, 15);
    EXPECT_EQ(inkedRect(surface.image()), QRect(3, 1, 1, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, ClsAfter,
    testing::Values(ClsCase{"nothing", [](ImagePictureSurface&) {}, false},
                    ClsCase{"dotsOffTheSurface",
                            [](ImagePictureSurface& s) {
                                s.PSet(-15, 0);
                                s.PSet(0, 15 * 10);
                            },
                            false},
                    ClsCase{"aDot", [](ImagePictureSurface& s) { s.PSet(30, 30); }, true},
                    ClsCase{"aDotAfterTheImageWasHandedOut",
                            [](ImagePictureSurface& s) {
                                s.PSet(30, 30);
                                (void)s.image();
                                s.PSet(60, 30);
                            },
                            true},
                    ClsCase{"bytesAtOnce",
                            [](ImagePictureSurface& s) {
                                const std::vector<std::uint8_t> bytes = {0xA5, 0xFF};
                                s.PSetBytes(bytes, {0, 30, 0, 37, 15, 0, 120, 0});
                            },
                            true},
                    ClsCase{"aText",
                            [](ImagePictureSurface& s) {
                                s.Print(QStringLiteral("Hallo"), PictureSurface::LineEnd::NewLine);
                            },
                            true}),
    [](const testing::TestParamInfo<ClsCase>& info) { return std::string(info.param.name); });

using Pixel = std::pair<int, int>;

/// The device pixels, at `ratio`, of the given logical pixels: those whose centres lie in them.
std::set<Pixel> devicePixelsOf(const std::set<Pixel>& logical, qreal ratio) {
    const auto first = [ratio](int pixel) {
        return static_cast<int>(std::ceil(pixel * ratio - 0.5));
    };
    std::set<Pixel> device;
    for (const auto& [x, y] : logical) {
        for (int dy = first(y); dy < first(y + 1); ++dy) {
            for (int dx = first(x); dx < first(x + 1); ++dx) {
                device.insert({dx, dy});
            }
        }
    }
    return device;
}

std::set<Pixel> darkPixels(const QImage& image) {
    std::set<Pixel> dark;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                dark.insert({x, y});
            }
        }
    }
    return dark;
}

// The window at the screen's scale: 1 in the plain test run, 2 where the test runs again with
// QT_SCALE_FACTOR=2 (tests/CMakeLists.txt). Each dot covers one logical pixel, in the surface's
// image and on the screen, where it used to stay one device pixel while the layout doubled.
TEST(PictureOnTheScreen, coversOneLogicalPixelPerDotAtTheScreensScale) {
    FixtureFolder folder;
    // Byte 0x81 in the first data record: upright dots at logical pixels (29, 12), (29, 13),
    // (36, 12), (36, 13) of Ausgabe.
    folder.write("a.dov", GraphicBytes::header(16, 'H') + GraphicBytes::data(16, {{0, 0x81}}));
    RecordingPrinterSurface printer;
    WindowDriver driver(printer, folder.path());
    driver.show();
    driver.clickEntry("a.dov");
    auto* ausgabe = driver.control<PictureBox>("Ausgabe");
    const qreal ratio = ausgabe->devicePixelRatioF();
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2")) {
        ASSERT_EQ(ratio, 2.0);
    }
    const std::set<Pixel> logical = {{29, 12}, {29, 13}, {36, 12}, {36, 13}};
    const std::set<Pixel> expected = devicePixelsOf(logical, ratio);

    EXPECT_EQ(ausgabe->surface().image().devicePixelRatio(), ratio);
    EXPECT_EQ(driver.inkedPixels("Ausgabe"), expected);
    // What the screen shows: the widget as painted, at the screen's own pixels.
    const QImage shown = ausgabe->grab().toImage();
    ASSERT_EQ(shown.size(), ausgabe->size() * ratio);
    EXPECT_EQ(darkPixels(shown), expected);
}

}  // namespace
