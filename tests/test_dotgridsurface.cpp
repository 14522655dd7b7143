// The thumbnail's drawing surface: a preview drawn on it holds dots in exactly the pixels the
// window's image inks, and a dot lands in the pixel of its 15 twips, never off the grid.

#include "desktop/imagepicturesurface.h"
#include "preview/dotgridsurface.h"
#include "preview/preview.h"
#include "preview/unseensurface.h"
#include "preview/windowmeasures.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/inkedpixels.h"
#include "support/printers.h"
#include "support/windowpictures.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using Pixel = std::pair<int, int>;

// Asks the surface about each pixel of the grid. The pairs are (x, y), as in the set taken from
// the window's image, so that two sets can be compared whole and a failure shows the differing
// pixels.
std::set<Pixel> inked(const DotGridSurface& surface) {
    std::set<Pixel> pixels;
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            if (surface.inked(x, y)) {
                pixels.insert({x, y});
            }
        }
    }
    return pixels;
}

struct PreviewCase {
    const char* name;
    const char* fileName;
    QByteArray bytes;
};

class DotGridPreview : public testing::TestWithParam<PreviewCase> {};

TEST_P(DotGridPreview, holdsTheDotsTheWindowsImageInks) {
    const PreviewCase& c = GetParam();
    FixtureFolder folder;
    const QFileInfo info(folder.write(QString::fromLatin1(c.fileName), c.bytes));
    const PreviewRequest request{info.absolutePath(), info.fileName(), {}, {}};
    // Both surfaces are built from this one size; with different sizes the pixel sets could not
    // match dot for dot.
    const QSize size = WindowMeasures::pixels(WindowMeasures::kAusgabe);

    ImagePictureSurface window(size, 1.0, QFont(), Qt::white, Qt::black);
    UnseenSurface header(WindowMeasures::kBild1);
    // The same request runs once on each surface. The header surface only has to be there for the
    // call: nothing drawn on it is checked, so both runs can share it.
    Preview::run(request, 0, window, header);
    DotGridSurface grid(size.width(), size.height());
    Preview::run(request, 0, grid, header);

    EXPECT_EQ(grid.extent().width, window.extent().width);
    EXPECT_EQ(grid.extent().height, window.extent().height);
    const std::set<Pixel> expected = nonWhitePixels(window.image());
    // Two empty sets would be equal too, so the comparison below says something only if the
    // window's image has ink at all.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(inked(grid), expected);
}

// The two flowing cases hold more rows than fit: 900 bytes at 3 a row make 300 rows. Their bytes
// 0xa5 and 0x3c mix set and clear bits, so inked and blank pixels alternate within a row.
INSTANTIATE_TEST_SUITE_P(
    Pictures, DotGridPreview,
    testing::Values(PreviewCase{"upright", "a.dov", windowpictures::uprightFile()},
                    PreviewCase{"turned", "a.dov", windowpictures::turnedFile()},
                    PreviewCase{"spread", "a.dov", windowpictures::spreadFile()},
                    // Rows of 3 bytes flowing through the records, past the surface's foot.
                    PreviewCase{"flowing", "a.sty",
                                GraphicBytes::header(3, 'H') + QByteArray(900, char(0xa5))},
                    PreviewCase{"flowingTurned", "a.sty",
                                GraphicBytes::header(5, 'V') + QByteArray(700, char(0x3c))}),
    testcases::caseName);

struct DotCase {
    const char* name;
    // Twips, 15 to a pixel each way, and signed so that a case can lie left of or above the grid.
    std::int64_t x;
    std::int64_t y;
    /// The pixel it inks; none for a dot off the grid.
    std::set<Pixel> pixels;
};

class DotGridDot : public testing::TestWithParam<DotCase> {};

// 4 × 3 pixels: 60 × 45 twips.
TEST_P(DotGridDot, inksThePixelOfItsTwips) {
    const DotCase& c = GetParam();
    DotGridSurface grid(4, 3);
    grid.PSet(c.x, c.y);
    EXPECT_EQ(inked(grid), c.pixels);
    // Runs after each dot, so a case that inks a pixel also shows that Cls takes it away again.
    grid.Cls();
    EXPECT_TRUE(inked(grid).empty());
}

// The cases sit on both sides of each edge: 14 / 15 is column 0, 15 / 15 column 1, 59 / 15 column
// 3, while 60 / 15 is 4, one past the last. For x = -1 a plain C++ division rounds towards zero
// and gives column 0, yet no dot may appear there.
INSTANTIATE_TEST_SUITE_P(Dots, DotGridDot,
                         testing::Values(DotCase{"origin", 0, 0, {{0, 0}}},
                                         DotCase{"lastTwipOfThePixel", 14, 14, {{0, 0}}},
                                         DotCase{"firstTwipOfTheNext", 15, 30, {{1, 2}}},
                                         DotCase{"lastPixel", 59, 44, {{3, 2}}},
                                         DotCase{"rightOfTheGrid", 60, 0, {}},
                                         DotCase{"belowTheGrid", 0, 45, {}},
                                         DotCase{"leftOfTheGrid", -1, 0, {}},
                                         DotCase{"aboveTheGrid", 0, -15, {}}),
                         testcases::caseName);

}  // namespace
