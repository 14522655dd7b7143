// The whole picture read in tiles by the rows' places in the file, held against the preview's
// plain walk: every dot the walk draws, moved from the preview's twips to one square dot per
// bit, must be set in the tiles and nothing else.

#include "preview/picturedots.h"

#include "format/headerrecord.h"
#include "format/readloop.h"
#include "format/textgraphicfile.h"
#include "oracle/referencewalk.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/recordingpicturesurface.h"
#include "support/referencedots.h"
#include "support/sparsefile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <QFile>

#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <utility>

namespace {

using Dot = ReferenceDots::Dot;

/// Every set dot of the picture, gathered from tiles of `tileWidth` × `tileHeight`.
std::set<Dot> tiledDots(const PictureDots& picture, std::int64_t tileWidth,
                        std::int64_t tileHeight) {
    std::set<Dot> dots;
    for (std::int64_t y = 0; y < picture.height(); y += tileHeight) {
        for (std::int64_t x = 0; x < picture.width(); x += tileWidth) {
            auto tile = picture.tile(x, y, tileWidth, tileHeight);
            EXPECT_TRUE(tile) << x << "," << y;
            if (!tile) {
                return dots;
            }
            for (std::int64_t row = 0; row < tile.value().height; ++row) {
                for (std::int64_t column = 0; column < tile.value().width; ++column) {
                    if (tile.value().dot(column, row)) {
                        dots.insert({x + column, y + row});
                    }
                }
            }
        }
    }
    return dots;
}

struct LayoutCase {
    const char* name;
    std::uint8_t rowBytes;
    char orientation;
    /// Data bytes; the last one is inked, so the picture ends there.
    std::int64_t dataBytes;
    /// The width of a picture row in dots that the layout gives.
    std::int64_t rowDots;
    /// Rows of the picture, down to the last data byte.
    std::int64_t rows;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name << " rowBytes " << int{c.rowBytes} << " orientation " << c.orientation;
}

class PictureDotsLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(PictureDotsLayout, TilesShowEveryDotThePreviewWalkDrawsAndNoOther) {
    const LayoutCase& c = GetParam();
    std::mt19937 random(4711);
    QByteArray data(c.dataBytes, '\0');
    for (qsizetype i = 0; i < data.size(); ++i) {
        // Runs of zeros between stretches of ink.
        if ((i / 97) % 3 != 1) {
            data[i] = static_cast<char>(random() & 0xFF);
        }
    }
    data[data.size() - 1] = '\x81';
    FixtureFolder folder;
    const QString name = QString::fromLatin1(c.name);
    const QString path = folder.write(name, GraphicBytes::header(c.rowBytes, c.orientation) + data);

    auto measured = PictureDots::measure(PictureFile::fromPath(path));
    ASSERT_TRUE(measured);
    const PictureDots& picture = measured.value();
    const bool upright = c.orientation == 'H';
    EXPECT_EQ(picture.width(), upright ? c.rowDots : c.rows);
    EXPECT_EQ(picture.height(), upright ? c.rows : c.rowDots);

    const std::set<Dot> expected = ReferenceDots::of(path, name, c.rowDots);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(tiledDots(picture, picture.width(), picture.height()), expected);
    // Tiles that start inside a byte and end inside one, across rows and records.
    EXPECT_EQ(tiledDots(picture, 13, 7), expected);
    EXPECT_EQ(tiledDots(picture, 67, 129), expected);
}

INSTANTIATE_TEST_SUITE_P(, PictureDotsLayout,
                         testing::Values(LayoutCase{"p.dov", 16, 'H', 16 * 40, 128, 40},
                                         LayoutCase{"p.dov", 3, 'q', 16 * 40 - 5, 128, 40},
                                         LayoutCase{"p.kle", 0, 'h', 16 * 9 + 1, 128, 10},
                                         LayoutCase{"p.sty", 1, 'H', 300, 8, 300},
                                         LayoutCase{"p.sty", 1, 'x', 300, 8, 300},
                                         LayoutCase{"p.kif", 16, 'H', 16 * 30 + 4, 128, 31},
                                         LayoutCase{"p.sty", 16, 'V', 16 * 30 + 4, 128, 31},
                                         LayoutCase{"p.sty", 255, 'H', 255 * 12 + 100, 2040, 13},
                                         LayoutCase{"p.kif", 255, 'V', 255 * 12 + 100, 2040, 13},
                                         LayoutCase{"p.sty", 0, 'H', 700, 5600, 1},
                                         LayoutCase{"p.kif", 0, ' ', 700, 5600, 1}));

TEST(PictureDots, APictureWithoutInkHasNoRows) {
    FixtureFolder folder;
    const QString path =
        folder.write(QStringLiteral("leer.dov"), GraphicBytes::header(16) + QByteArray(1000, '\0'));
    auto measured = PictureDots::measure(PictureFile::fromPath(path));
    ASSERT_TRUE(measured);
    EXPECT_EQ(measured.value().rows(), 0);
    EXPECT_EQ(measured.value().height(), 0);
    auto tile = measured.value().tile(0, 0, 128, 10);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile.value().bits, std::vector<std::uint8_t>(16 * 10, 0));
}

TEST(PictureDots, AMissingFileGivesItsError) {
    FixtureFolder folder;
    auto measured =
        PictureDots::measure(PictureFile::fromPath(folder.filePath(QStringLiteral("fehlt.dov"))));
    ASSERT_FALSE(measured);
    EXPECT_EQ(measured.error().kind, DotsProblem::Kind::File);
    EXPECT_EQ(measured.error().file.kind, FileError::Kind::OpenFailed);
    EXPECT_EQ(measured.error().file.systemError, ENOENT);
}

// A file that grows, shrinks or is replaced after it was measured is not read as the old one.
TEST(PictureDots, AFileChangedSinceItWasMeasuredIsToldAndMeasuredAgain) {
    FixtureFolder folder;
    const QByteArray head = GraphicBytes::header(16);
    const QString path =
        folder.write(QStringLiteral("p.dov"),
                     head + GraphicBytes::data(16 * 100, {{5, 0xFF}, {16 * 99 + 1, 0x01}}));
    auto measured = PictureDots::measure(PictureFile::fromPath(path));
    ASSERT_TRUE(measured);
    ASSERT_EQ(measured.value().rows(), 100);
    {
        SparseFile file(path, SparseFile::Opening::Existing);
        ASSERT_TRUE(file.resize(16 + 16 * 50));
    }
    auto tile = measured.value().tile(0, 90, 128, 10);
    ASSERT_FALSE(tile);
    EXPECT_EQ(tile.error().kind, DotsProblem::Kind::Changed);

    auto again = PictureDots::measure(PictureFile::fromPath(path));
    ASSERT_TRUE(again);
    EXPECT_EQ(again.value().rows(), 1);  // the ink at the end went with the cut
    auto first = again.value().tile(0, 0, 128, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.value().bits[5], 0xFF);
}

// A large sparse picture: a tile deep inside it equals the same rows of a small file with the
// same bytes, walked the plain way; the measure finds the rows from the ink at the end.
TEST(PictureDots, ATileAtARandomRowOfALargeSparseFileEqualsThePlainWalk) {
    constexpr std::int64_t kSize = std::int64_t{1} << 30;
    constexpr std::int64_t kRowBytes = 255;
    const std::int64_t rows = (kSize - 16) / kRowBytes;
    std::mt19937_64 random(20270102);
    const std::int64_t row =
        static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(rows - 200));
    QByteArray ink(kRowBytes * 40, '\0');
    for (qsizetype i = 0; i < ink.size(); i += 7) {
        ink[i] = static_cast<char>(random() | 1);
    }
    FixtureFolder folder;
    const QString big =
        folder.writeSparse(QStringLiteral("gross.sty"), kSize, GraphicBytes::header(255), {});
    if (big.isEmpty()) {
        GTEST_SKIP() << "no sparse files here";
    }
    {
        SparseFile file(big, SparseFile::Opening::Existing);
        ASSERT_TRUE(file.write(16 + row * kRowBytes, ink));
        ASSERT_TRUE(file.write(kSize - 1, QByteArray(1, '\x01')));
    }
    // The same bytes as rows 0 to 39 of a small file.
    const QString small =
        folder.write(QStringLiteral("klein.sty"), GraphicBytes::header(255) + ink);

    auto measured = PictureDots::measure(PictureFile::fromPath(big));
    ASSERT_TRUE(measured);
    const PictureDots& picture = measured.value();
    EXPECT_EQ(picture.width(), 2040);
    // The last data byte, kSize − 17, lies in row (kSize − 17) div 255.
    EXPECT_EQ(picture.height(), (kSize - 17) / kRowBytes + 1);

    std::set<Dot> expected;
    for (const auto& [x, y] : ReferenceDots::of(small, QStringLiteral("klein.sty"), 2040)) {
        expected.insert({x, y + row});
    }
    auto tile = picture.tile(0, row - 3, 2040, 50);
    ASSERT_TRUE(tile);
    std::set<Dot> shown;
    for (std::int64_t y = 0; y < tile.value().height; ++y) {
        for (std::int64_t x = 0; x < tile.value().width; ++x) {
            if (tile.value().dot(x, y)) {
                shown.insert({x, row - 3 + y});
            }
        }
    }
    EXPECT_EQ(shown, expected);
}

/// Measures the picture and reads two tiles of it under an address-space limit of 48 MiB
/// beyond what the process holds; exits 0 when both show the dots they should.
[[noreturn]] void measureUnderLimit(const QString& path, std::int64_t kSize) {
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly)) {
        std::_Exit(3);
    }
    const std::int64_t pages = status.readAll().split(' ').value(0).toLongLong();
    const std::int64_t used = pages * ::sysconf(_SC_PAGESIZE);
    const rlimit limit{static_cast<rlim_t>(used + (std::int64_t{48} << 20)),
                       static_cast<rlim_t>(used + (std::int64_t{48} << 20))};
    ::setrlimit(RLIMIT_AS, &limit);
    auto measured = PictureDots::measure(PictureFile::fromPath(path));
    if (!measured || measured.value().rows() != (kSize - 16) / 16) {
        std::_Exit(4);
    }
    const std::int64_t middle = (kSize / 2) / 16;
    auto tile = measured.value().tile(0, middle - 500, 128, 1000);
    if (!tile || !tile.value().dot(0, 500) || !tile.value().dot(7, 500) ||
        tile.value().dot(8, 500)) {
        std::_Exit(5);
    }
    auto last = measured.value().tile(0, measured.value().rows() - 1, 128, 1);
    std::_Exit(last && last.value().dot(127, 0) ? 0 : 6);
}

// Over a 64 GiB sparse picture the measure and the tiles stay within a few MiB of address
// space beyond what the process already has.
TEST(PictureDots, A64GiBSparsePictureFitsUnderAnAddressSpaceLimit) {
    constexpr std::int64_t kSize = std::int64_t{64} << 30;
    FixtureFolder folder;
    const QString path =
        folder.writeSparse(QStringLiteral("riesig.dov"), kSize, GraphicBytes::header(16),
                           {{0, 0x80}, {kSize / 2, 0xFF}, {kSize - 17, 0x01}});
    if (path.isEmpty()) {
        GTEST_SKIP() << "no sparse files here";
    }
    EXPECT_EXIT(measureUnderLimit(path, kSize), testing::ExitedWithCode(0), "");
}

}  // namespace
