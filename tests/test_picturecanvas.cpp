// The whole picture's canvas against the preview's plain walk, for every layout and both
// orientations, fitted, at one pixel per dot and at 400 %: dots are square, crisp cells.

#include "desktop/picturecanvas.h"
#include "support/canvasdots.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/referencedots.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using Dot = ReferenceDots::Dot;

struct CanvasCase {
    const char* name;
    std::uint8_t rowBytes;
    char orientation;
    std::int64_t dataBytes;
    std::int64_t rowDots;
};

void PrintTo(const CanvasCase& c, std::ostream* os) {
    *os << c.name << " rowBytes " << int{c.rowBytes} << " orientation " << c.orientation;
}

class PictureCanvasLayout : public testing::TestWithParam<CanvasCase> {};

TEST_P(PictureCanvasLayout, ShowsThePlainWalksDotsFittedOneToOneAndAtFourHundredPercent) {
    const CanvasCase& c = GetParam();
    std::mt19937 random(31);
    QByteArray data(c.dataBytes, '\0');
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (random() % 3 == 0) {
            data[i] = static_cast<char>(random());
        }
    }
    data[data.size() - 1] = '\x80';
    FixtureFolder folder;
    const QString name = QString::fromLatin1(c.name);
    const QString path = folder.write(name, GraphicBytes::header(c.rowBytes, c.orientation) + data);
    const std::set<Dot> dots = ReferenceDots::of(path, name, c.rowDots);

    PictureCanvas canvas;
    canvas.resize(640, 480);
    canvas.show();
    auto measured = PictureDots::measure(PictureFile::fromPath(path));
    ASSERT_TRUE(measured);
    canvas.setPicture(std::move(measured.value()));
    ASSERT_TRUE(canvas.isFitted());
    expectTheDots(canvas, dots);
    canvas.actualSize();
    expectTheDots(canvas, dots);
    // Scrolled to the far corner, at 400 %.
    canvas.setZoom(4.0, {0, 0});
    canvas.horizontalScrollBar()->setValue(canvas.horizontalScrollBar()->maximum());
    canvas.verticalScrollBar()->setValue(canvas.verticalScrollBar()->maximum());
    expectTheDots(canvas, dots);
}

INSTANTIATE_TEST_SUITE_P(, PictureCanvasLayout,
                         testing::Values(CanvasCase{"p.dov", 16, 'H', 16 * 60, 128},
                                         CanvasCase{"p.arb", 16, 'X', 16 * 60, 128},
                                         CanvasCase{"p.sty", 1, 'H', 400, 8},
                                         CanvasCase{"p.kif", 1, 'v', 400, 8},
                                         CanvasCase{"p.sty", 16, 'H', 16 * 50 + 3, 128},
                                         CanvasCase{"p.kif", 16, 'V', 16 * 50 + 3, 128},
                                         CanvasCase{"p.sty", 255, 'H', 255 * 40 + 9, 2040},
                                         CanvasCase{"p.kif", 255, 'q', 255 * 40 + 9, 2040},
                                         CanvasCase{"p.sty", 0, 'H', 500, 4000},
                                         CanvasCase{"p.kif", 0, 'T', 500, 4000}));

// More dots in view than one tile may hold: only the rows (upright) or the columns (turned)
// under a pixel are read, and what shows is still the dots.
class PictureCanvasSampled : public testing::TestWithParam<char> {};

TEST_P(PictureCanvasSampled, ShowsOnlyDotsThereAreWhenMoreThanATileIsInView) {
    constexpr std::int64_t kRows = 20000;
    QByteArray data(255 * kRows, '\0');
    // A band of rows inked whole, which shows at any zoom, in a picture clear elsewhere: a pixel
    // off the band that shows ink has read the wrong row.
    for (qsizetype i = 255 * 9800; i < 255 * 10100; ++i) {
        data[i] = '\xFF';
    }
    data[data.size() - 1] = '\x01';
    FixtureFolder folder;
    const QString path =
        folder.write(QStringLiteral("lang.sty"), GraphicBytes::header(255, GetParam()) + data);
    const std::set<Dot> dots = ReferenceDots::of(path, QStringLiteral("lang.sty"), 2040);

    PictureCanvas canvas;
    canvas.resize(640, 480);
    canvas.show();
    auto measured = PictureDots::measure(PictureFile::fromPath(path));
    ASSERT_TRUE(measured);
    ASSERT_GT(measured.value().width() * measured.value().height(), PictureCanvas::kMaxTileDots);
    canvas.setPicture(std::move(measured.value()));
    expectTheDots(canvas, dots);
    canvas.actualSize();
    canvas.horizontalScrollBar()->setValue(canvas.horizontalScrollBar()->maximum() / 2);
    canvas.verticalScrollBar()->setValue(canvas.verticalScrollBar()->maximum() / 2);
    expectTheDots(canvas, dots);
}

INSTANTIATE_TEST_SUITE_P(, PictureCanvasSampled, testing::Values('H', 'R'));

}  // namespace
