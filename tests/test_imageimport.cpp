/*
 * Checks that pictures become printable dots and graphic files, partly by calling the imaging code
 * in process and partly by running the two command-line programs. Dithering is compared with
 * independent reference arithmetic, with expected densities or with fixed dots. The import tests
 * write an encoded picture into a FixtureFolder, open it, call update() with settings, and then
 * read the dots or save them. The command-line tests compare exit code, error text and the files
 * left behind. Later sections feed damaged, empty, oversized or unwritable cases and expect a
 * message with no output file.
 */
#include "format/kindtag.h"
#include "format/textgraphicfile.h"
#include "imaging/dither.h"
#include "imaging/imageimport.h"
#include "imaging/importsaver.h"
#include "imaging/importtitle.h"
#include "imaging/printedproportions.h"
#include "imaging/textgraphicencoder.h"
#include "messages/importmessages.h"
#include "support/fixturefolder.h"
#include "support/printers.h"
#include "support/smallfilesystem.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// BB_BINARY_DIR has to be defined as a string literal by the build, since it is joined to the
// program name at compile time. Both programs must exist there before the tests that start them
// can pass.
const QString kImport = QStringLiteral(BB_BINARY_DIR "/bb-img2tg");
const QString kPbmConverter = QStringLiteral(BB_BINARY_DIR "/bb-pbm2tg");

// The level is narrowed to eight bits, so callers keep it within 0 to 255; 256 would wrap to
// black.
GreyImage flat(int width, int height, int level) {
    return {width, height,
            std::vector<std::uint8_t>(static_cast<std::size_t>(width * height),
                                      static_cast<std::uint8_t>(level))};
}

// The share of inked dots, from 0.0 to 1.0, where a dot counts as inked when its value is exactly
// 1. An image without dots would divide zero by zero and give NaN, which fails any comparison.
double density(const DotImage& dots) {
    return double(std::count(dots.dots.begin(), dots.dots.end(), 1)) / double(dots.dots.size());
}

// Error diffusion as textbook code: doubles, an explicit list of who gets what.
std::vector<int> referenceDiffusion(const GreyImage& grey, bool atkinson) {
    // The whole calculation runs on a copy of the levels in doubles, so the grey passed in can be
    // used again for the next method.
    const int w = grey.width;
    const int h = grey.height;
    std::vector<double> v(grey.levels.begin(), grey.levels.end());
    std::vector<int> ink(v.size());
    // Drops shares that fall outside the image; they are not handed to other neighbours. The test
    // on x matters because index y * w + x with x = -1 would land on the last pixel of the row
    // above. y needs no lower bound, as error flows only right or down.
    auto add = [&](int x, int y, double e) {
        if (x >= 0 && x < w && y < h) {
            v[static_cast<std::size_t>(y * w + x)] += e;
        }
    };
    // Rows are walked top to bottom and each from left to right, with no change of direction. A
    // pixel must have received its shares from earlier pixels before it is decided, so the order
    // is part of the result.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double old = v[static_cast<std::size_t>(y * w + x)];
            // The comparison is strict: 127.9 becomes ink, 128 becomes paper. The accumulated
            // value is not clamped and may lie below 0 or above 255.
            const double chosen = old < 128 ? 0 : 255;
            ink[static_cast<std::size_t>(y * w + x)] = chosen == 0 ? 1 : 0;
            // The error is positive after ink and negative after paper: a value of 100 printed as
            // 0 leaves +100 to lighten the neighbours, while 200 printed as 255 leaves -55 to
            // darken them.
            const double e = old - chosen;
            // Atkinson hands out six shares of one eighth, so a quarter of the error disappears.
            // The Floyd-Steinberg weights 7 + 3 + 5 + 1 add up to 16 sixteenths and lose nothing
            // except at the edges.
            if (atkinson) {
                add(x + 1, y, e / 8);
                add(x + 2, y, e / 8);
                add(x - 1, y + 1, e / 8);
                add(x, y + 1, e / 8);
                add(x + 1, y + 1, e / 8);
                add(x, y + 2, e / 8);
            } else {
                add(x + 1, y, e * 7 / 16);
                add(x - 1, y + 1, e * 3 / 16);
                add(x, y + 1, e * 5 / 16);
                add(x + 1, y + 1, e * 1 / 16);
            }
        }
    }
    return ink;
}

// The recursive definition of the Bayer matrix: M(2n) from M(n) by 4M, 4M+2, 4M+3, 4M+1.
int bayer(int x, int y, int size) {
    // The recursion halves size until it reaches 1, so size must be a power of two. For size 8 the
    // result is a rank from 0 to 63, each occurring once.
    if (size == 1) {
        return 0;
    }
    const int half = size / 2;
    const int quadrant[2][2] = {{0, 2}, {3, 1}};
    // The position inside the quadrant gives the coarse part and the quadrant itself the last two
    // bits. For x = 1, y = 0, size 8: the size 2 step gives 2, size 4 gives 4 * 2 + 0 = 8, and
    // size 8 gives 4 * 8 + 0 = 32. The table is indexed row first.
    return 4 * bayer(x % half, y % half, half) + quadrant[y / half][x / half];
}

TEST(Dither, floydSteinbergOnAFourByFourInputGivesTheKnownDots) {
    // The first row can be followed by hand. 100 is inked and passes on 43.75; 143.75 stays paper
    // and passes on about -48.7; 51.3 is inked and passes on about 22.5; 122.5 is inked. That
    // gives 1, 0, 1, 1.
    const GreyImage grey{
        4, 4, {100, 100, 100, 100, 100, 100, 100, 100, 200, 200, 200, 200, 30, 30, 30, 30}};
    const DotImage dots = Dither::apply(grey, Dithering::FloydSteinberg, 128, false);
    const std::vector<std::uint8_t> expected = {1, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1};
    EXPECT_EQ(dots.dots, expected);
}

TEST(Dither, errorDiffusionAgreesWithTheTextbookOnRandomTinyImages) {
    // The fixed seed produces the same twenty images on each run, so a failure reported with its
    // round number can be repeated.
    QRandomGenerator random(7);
    for (int round = 0; round < 20; ++round) {
        GreyImage grey{7, 5, {}};
        for (int i = 0; i < 35; ++i) {
            grey.levels.push_back(static_cast<std::uint8_t>(random.bounded(256)));
        }
        // Both methods see the same random image. At 7 by 5 a large part of the pixels touches an
        // edge, which exercises the dropped shares as well as the weights.
        for (const bool atkinson : {false, true}) {
            const DotImage dots = Dither::apply(
                grey, atkinson ? Dithering::Atkinson : Dithering::FloydSteinberg, 128, false);
            const std::vector<int> reference = referenceDiffusion(grey, atkinson);
            // The dots are widened to int to match the reference type, which also makes a failure
            // print numbers instead of raw characters.
            EXPECT_EQ(std::vector<int>(dots.dots.begin(), dots.dots.end()), reference)
                << "round " << round << (atkinson ? " Atkinson" : " Floyd-Steinberg");
        }
    }
}

TEST(Dither, orderedDitheringFollowsTheBayerMatrix) {
    // A level just above the n-th threshold inks exactly the cells of rank above n.
    for (const int rank : {0, 5, 31, 62}) {
        // The four ranks give levels 3, 23, 127 and 251. At rank 0 one cell stays paper and 63 are
        // inked; at rank 62 just the cell of rank 63 is inked. An 8 by 8 image covers the matrix
        // exactly once.
        const GreyImage grey = flat(8, 8, 4 * rank + 3);
        const DotImage dots = Dither::apply(grey, Dithering::Ordered8x8, 128, false);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                EXPECT_EQ(dots.inked(x, y), bayer(x, y, 8) > rank) << x << "," << y;
            }
        }
    }
}

// One dithering method with what may be expected of it. Dithering::None has no case here, because
// a plain threshold turns a flat grey entirely into ink or entirely into paper.
struct DensityCase {
    Dithering dithering;
    const char* name;
    // Atkinson spreads only six eighths of the error: it keeps the middle grey, not the others.
    bool keepsEveryLevel;
};

class DitherDensity : public ::testing::TestWithParam<DensityCase> {};

TEST_P(DitherDensity, aFlatGreyGetsTheDensityOfItsLevel) {
    for (const int level : {16, 64, 128, 191, 240}) {
        // Methods that lose error are checked at the middle level alone.
        if (!GetParam().keepsEveryLevel && level != 128) {
            continue;
        }
        const DotImage dots = Dither::apply(flat(64, 64, level), GetParam().dithering, 128, false);
        // Ink is the complement of the level: 64 should ink 1 - 64 / 255, about 0.749 of the 4096
        // dots. The tolerance of 0.03 allows roughly 122 dots either way for edge effects and
        // rounding.
        EXPECT_NEAR(density(dots), 1.0 - level / 255.0, 0.03) << "level " << level;
    }
}

TEST_P(DitherDensity, aGradientDarkensMonotonically) {
    // The column number is the grey level, so the picture runs from black at the left to white at
    // the right.
    GreyImage grey{256, 32, {}};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 256; ++x) {
            grey.levels.push_back(static_cast<std::uint8_t>(x));
        }
    }
    const DotImage dots = Dither::apply(grey, GetParam().dithering, 128, false);
    // Bands of 32 columns: each lighter band has fewer dots than the one before.
    int previous = 32 * 32 + 1;
    // A band holds at most 32 * 32 = 1024 dots. The starting value of 1025 therefore lets a
    // completely black first band pass the strict comparison.
    for (int band = 0; band < 8; ++band) {
        int inked = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = band * 32; x < band * 32 + 32; ++x) {
                inked += dots.inked(x, y) ? 1 : 0;
            }
        }
        EXPECT_LT(inked, previous) << "band " << band;
        previous = inked;
    }
}

TEST_P(DitherDensity, invertingSwapsInkAndPaper) {
    // With inversion the density equals the level itself: 48 should ink about 0.188 of the dots.
    // Atkinson again has to use the middle level.
    const int level = GetParam().keepsEveryLevel ? 48 : 128;
    const DotImage dots = Dither::apply(flat(64, 64, level), GetParam().dithering, 128, true);
    EXPECT_NEAR(density(dots), level / 255.0, 0.03);
    // Inverted, a light grey gets more ink than a dark one.
    EXPECT_GT(density(Dither::apply(flat(64, 64, 200), GetParam().dithering, 128, true)),
              density(Dither::apply(flat(64, 64, 55), GetParam().dithering, 128, true)) + 0.3);
}

// The final argument builds the readable test names from the cases, so a failing method can be
// picked out by filter.
INSTANTIATE_TEST_SUITE_P(Ways, DitherDensity,
                         ::testing::Values(DensityCase{Dithering::FloydSteinberg, "FloydSteinberg",
                                                       true},
                                           DensityCase{Dithering::Atkinson, "Atkinson", false},
                                           DensityCase{Dithering::Ordered8x8, "Ordered", true}),
                         testcases::caseName);

TEST(Dither, atkinsonLosesAQuarterOfTheErrorAndSoClipsTheDarkestGreys) {
    // Where FS keeps a few light dots in a dark grey, Atkinson's lost error fills them in.
    const GreyImage grey = flat(64, 64, 20);
    // In the reference arithmetic a pixel of level 20 receives at most three quarters of its
    // neighbours' error. The value settles towards 20 / (1 - 0.75) = 80, below the threshold of
    // 128, so no paper dot appears. Floyd-Steinberg keeps the full error and must leave about 20 /
    // 255 as paper.
    EXPECT_GT(density(Dither::apply(grey, Dithering::Atkinson, 128, false)),
              density(Dither::apply(grey, Dithering::FloydSteinberg, 128, false)));
}

TEST(Dither, withoutDitheringTheThresholdSplitsTheLevels) {
    GreyImage grey{4, 1, {99, 100, 101, 250}};
    // The threshold itself counts as paper: 100 is inked at 101, but 101 is not.
    EXPECT_EQ(Dither::apply(grey, Dithering::None, 101, false).dots,
              (std::vector<std::uint8_t>{1, 1, 0, 0}));
    // Inverting mirrors the level before the threshold is applied; it does not flip the finished
    // dots. 101 becomes 154 and stays paper, and 250 becomes 5 and is inked. Flipping the row
    // above would have given 0, 0, 1, 1.
    EXPECT_EQ(Dither::apply(grey, Dithering::None, 101, true).dots,
              (std::vector<std::uint8_t>{0, 0, 0, 1}));
    // A higher threshold darkens a dithered flat grey as well.
    EXPECT_GT(
        density(Dither::apply(flat(32, 32, 128), Dithering::FloydSteinberg, 180, false)),
        density(Dither::apply(flat(32, 32, 128), Dithering::FloydSteinberg, 128, false)) + 0.15);
}

TEST(Otsu, splitsABimodalImageBetweenItsModes) {
    // Two noisy tones around 60 and 190, two thirds dark: the split lies in the valley.
    QRandomGenerator random(3);
    GreyImage grey{90, 60, {}};
    // Each third pixel is light. The noise adds -20 to 20, so the dark tone covers 40 to 80 and
    // the light one 170 to 210, with nothing between them.
    for (int i = 0; i < 90 * 60; ++i) {
        const int centre = i % 3 == 0 ? 190 : 60;
        grey.levels.push_back(static_cast<std::uint8_t>(centre + random.bounded(41) - 20));
    }
    const int threshold = Dither::otsuThreshold(grey);
    // Levels below the threshold become ink, so each value from 81 to 170 separates the tones
    // perfectly. The bounds are exactly that range.
    EXPECT_GT(threshold, 80);
    EXPECT_LE(threshold, 170);
    // No dithering at that threshold gives exactly the dark tone's dots.
    const DotImage dots = Dither::apply(grey, Dithering::None, threshold, false);
    for (std::size_t i = 0; i < grey.levels.size(); ++i) {
        // 125 is merely a point inside the empty valley that tells the two tones apart; it is not
        // the expected threshold.
        ASSERT_EQ(dots.dots[i], grey.levels[i] < 125 ? 1 : 0) << i;
    }
}

TEST(Otsu, twoFlatTonesSplitHalfWay) {
    GreyImage grey{2, 1, {50, 200}};
    // Any threshold from 51 to 200 would separate these two pixels equally well. The test pins the
    // choice among equals to the middle, (50 + 200) / 2 = 125.
    EXPECT_EQ(Dither::otsuThreshold(grey), 125);
}

// --- The aspect rule ---------------------------------------------------------------------

TEST(PrintedProportions, withoutTheRuleTheRowsFollowTheWidthsScale) {
    // The height shrinks by the same factor as the width: 200 * 150 / 300 = 100.
    EXPECT_EQ(PrintedProportions::rows({300, 200}, 150, RowLayout::FlowingRows, false, {575, 822}),
              100);
    // An extremely tall picture keeps its proportion too, 1000 * 2 / 1 = 2000, and the row count
    // is not cut to the last argument's size.
    EXPECT_EQ(PrintedProportions::rows({1, 1000}, 2, RowLayout::RecordRows, false, {575, 822}),
              2000);
}

// --- Titles ------------------------------------------------------------------------------

struct TitleCase {
    // The file name without a folder, in UTF-8; the test puts a folder in front to show that it
    // does not get into the title.
    const char* fileName;
    const char* text;
    // The characters that were lost, joined in the order they occur and without separators; empty
    // if nothing had to be replaced.
    const char* replaced;
    // True if the name was longer than the eight characters a title can hold.
    bool cut;
};

class Title : public ::testing::TestWithParam<TitleCase> {};

TEST_P(Title, comesFromTheFileNameWithWhatWindows1252LacksReplaced) {
    const TitleCase& c = GetParam();
    const ImportTitle title =
        ImportTitle::fromFileName(QStringLiteral("/bilder/") + QString::fromUtf8(c.fileName));
    EXPECT_EQ(title.text(), QString::fromUtf8(c.text));
    EXPECT_EQ(title.replaced(), QString::fromUtf8(c.replaced));
    EXPECT_EQ(title.cut(), c.cut);
}

// The emoji is two UTF-16 units in a QString but must yield a single underscore. The tab is
// replaced although it is a control code and not a foreign letter. Urlaubsfoto.2026 is shortened
// to eight characters, which counts as cut but not as replaced.
INSTANTIATE_TEST_SUITE_P(Names, Title,
                         ::testing::Values(TitleCase{"Straße.png", "Straße", "", false},
                                           TitleCase{"Łódź.jpg", "_ód_", "Łź", false},
                                           TitleCase{"€uro.png", "€uro", "", false},
                                           TitleCase{"😀bild.png", "_bild", "😀", false},
                                           TitleCase{"Urlaubsfoto.2026.jpg", "Urlaubsf", "", true},
                                           TitleCase{"ab\tc.png", "ab_c", "\t", false}));

TEST(Title, isWrittenAsWindows1252BytesPaddedWithBlanks) {
    const ImportTitle title = ImportTitle::fromText(QStringLiteral("€ß"));
    // In Windows-1252 the euro sign is 0x80 and the sharp s is 0xDF, one byte each, where UTF-8
    // would take three and two. Six blanks fill the rest of the eight bytes.
    const std::array<std::uint8_t, 8> expected = {0x80, 0xDF, ' ', ' ', ' ', ' ', ' ', ' '};
    EXPECT_EQ(title.bytes(), expected);
}

TEST(Title, theNoteNamesTheReplacedCharacters) {
    // Each lost character has to appear in quotation marks of its own, so the joined string must
    // be taken apart again for the message.
    const QString note =
        ImportMessages::titleNote(QStringLiteral("_ód_"), QStringLiteral("Łź"), false);
    EXPECT_TRUE(note.contains(QStringLiteral("„Ł“"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("„ź“"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("Windows-1252")));
}

// --- Fixtures ----------------------------------------------------------------------------

// Left half black, right half white, 40 × 30.
QImage halfBlack() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, 20, 30, Qt::black);
    return image;
}

// Encodes in memory; QBuffer writes straight into the byte array. A format that Qt has no writer
// for leaves the array empty, which is why EachFormat asserts that it received bytes.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Qt writes no GIF; ImageMagick does.
QByteArray gifOf(const QImage& image, const FixtureFolder& folder) {
    // ImageMagick works on files, so the picture takes a detour through the folder. If convert
    // cannot be run, no GIF appears and the result is empty. Both helper files are removed again,
    // so that the caller's folder holds nothing but its own fixtures.
    const QString png = folder.write(QStringLiteral("quelle-fuer-gif.png"), encoded(image, "png"));
    const QString gif = folder.filePath(QStringLiteral("quelle.gif"));
    QProcess::execute(QStringLiteral("convert"), {png, gif});
    QFile file(gif);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    QFile::remove(png);
    QFile::remove(gif);
    return bytes;
}

struct FormatCase {
    // The name handed to Qt's image writer, except for gif, which is sent to gifOf().
    const char* format;
    // Serves just as the test's name; the picture itself is stored as bild.dat.
    const char* extension;
};

class EachFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(EachFormat, readsAndGivesTheDarkHalfAsInk) {
    FixtureFolder folder;
    const FormatCase& c = GetParam();
    // The format is wrapped in a QByteArray so that the text is compared and not the pointer.
    const QByteArray bytes =
        QByteArray(c.format) == "gif" ? gifOf(halfBlack(), folder) : encoded(halfBlack(), c.format);
    ASSERT_FALSE(bytes.isEmpty());
    // The extension is a wrong one on purpose: the content decides.
    const QString path = folder.write(QStringLiteral("bild.dat"), bytes);
    auto import = ImageImport::open(path);
    // Has to stop the test on failure, because value() is used from here on. The message is built
    // only if the assertion fails.
    ASSERT_TRUE(import) << ImportMessages::message(import.error(), path).toStdString();
    EXPECT_EQ(import.value().source().size(), QSize(40, 30));
    ImportSettings settings;
    settings.dithering = Dithering::None;
    settings.keepPrintedAspect = false;
    // update() reports a problem through a result that tests true, so false means that the dots
    // are ready.
    ASSERT_FALSE(import.value().update(settings));
    const DotImage& dots = import.value().dots();
    // No width was set, yet the result is 40 and not 256: a small picture keeps its own width
    // under the default settings.
    ASSERT_EQ(dots.width, 40);
    ASSERT_EQ(dots.height, 30);
    // Away from the edge the halves are clear (JPEG rings a little at it).
    for (int y = 0; y < 30; ++y) {
        // Columns 2 and 16 lie in the black half, which ends at 19; columns 23 and 38 lie in the
        // white one.
        EXPECT_TRUE(dots.inked(2, y) && dots.inked(16, y)) << y;
        EXPECT_FALSE(dots.inked(23, y) || dots.inked(38, y)) << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, EachFormat,
                         ::testing::Values(FormatCase{"png", "png"}, FormatCase{"jpeg", "jpg"},
                                           FormatCase{"gif", "gif"}, FormatCase{"bmp", "bmp"},
                                           FormatCase{"webp", "webp"}, FormatCase{"tiff", "tif"},
                                           FormatCase{"pbm", "pbm"}, FormatCase{"pgm", "pgm"},
                                           FormatCase{"ppm", "ppm"}),
                         [](const auto& info) { return std::string(info.param.extension); });

TEST(EachFormat, anSvgIsDrawnAtTheTargetSizeNotScaledFromItsOwn) {
    // Stripes half a unit wide: at the drawing's own 40 × 10 every pixel is half covered, so a
    // raster scaled up would be flat grey; drawn 80 wide, the stripes are whole dots.
    QByteArray svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='10' "
        "viewBox='0 0 40 10'><rect width='40' height='10' fill='white'/>";
    for (int i = 0; i < 40; ++i) {
        // Each stripe fills the left half of its unit. Drawn at twice the size, the stripe at 3
        // covers 6.0 to 7.0 and so exactly column 6.
        svg += "<rect x='" + QByteArray::number(i) + "' width='0.5' height='10' fill='black'/>";
    }
    svg += "</svg>";
    FixtureFolder folder;
    const QString path = folder.write(QStringLiteral("streifen.svg"), svg);
    auto import = ImageImport::open(path);
    ASSERT_TRUE(import) << ImportMessages::message(import.error(), path).toStdString();
    ImportSettings settings;
    settings.width = 80;
    settings.dithering = Dithering::None;
    settings.keepPrintedAspect = false;
    ASSERT_FALSE(import.value().update(settings));
    const DotImage& dots = import.value().dots();
    ASSERT_EQ(dots.width, 80);
    ASSERT_EQ(dots.height, 20);
    for (int x = 0; x < 80; ++x) {
        // Even columns are stripes and odd ones gaps. Row 10 stands for the rest, since the
        // stripes run the full height.
        EXPECT_EQ(dots.inked(x, 10), x % 2 == 0) << x;
    }
}

TEST(Transparency, becomesPaper) {
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Fully transparent black stays paper; a half transparent black is mid grey.
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 10; ++y) {
            // Laid over white paper, alpha 128 leaves 255 * (1 - 128 / 255) = 127.
            image.setPixel(x, y, qRgba(0, 0, 0, 128));
        }
    }
    FixtureFolder folder;
    const QString path = folder.write(QStringLiteral("durchsichtig.png"), encoded(image, "png"));
    auto import = ImageImport::open(path);
    ASSERT_TRUE(import);
    ImportSettings settings;
    settings.keepPrintedAspect = false;
    ASSERT_FALSE(import.value().update(settings));
    const GreyImage& grey = import.value().grey();
    // Qt::transparent has black colour values beneath its zero alpha. Reading the colour without
    // the alpha would give 0 here, a solid block of ink.
    EXPECT_EQ(grey.at(8, 5), 255);
    EXPECT_NEAR(grey.at(2, 5), 127, 2);
}

// --- Round trip and the command line -----------------------------------------------------

std::vector<std::uint8_t> dotsReadBack(const QString& path, int width, int height) {
    TextGraphicFile file;
    // An EXPECT and not an ASSERT, because GoogleTest's fatal assertions can be used only in
    // functions that return void.
    EXPECT_TRUE(file.open(QFile::encodeName(path)));
    // Records count from 1. The first is the header, whose first byte holds the number of bytes in
    // a row; the dots begin at record 2.
    const GraphicRecord header = file.get(1);
    const int rowBytes = header.bytes[0];
    // The kind is taken from the last three characters of the path and decides how rows are
    // stored.
    const bool flowing = KindTag(path.right(3)).layout() == RowLayout::FlowingRows;
    // Flowing rows follow each other without a gap and may straddle records. In the other layout
    // each row starts a new 16 byte record, however few of its bytes are used.
    const int stride = flowing ? rowBytes : 16;
    QByteArray data;
    for (std::int64_t r = 2; !file.eof(); ++r) {
        const GraphicRecord record = file.get(r);
        data.append(reinterpret_cast<const char*>(record.bytes.data()), 16);
    }
    std::vector<std::uint8_t> dots;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The highest bit is the leftmost dot. With a stride of 10, the dot at x = 9, y = 2 is
            // in data[21], shifted right by 6.
            const auto byte = static_cast<std::uint8_t>(data[y * stride + x / 8]);
            dots.push_back((byte >> (7 - x % 8)) & 1);
        }
    }
    return dots;
}

class RoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(RoundTrip, theSavedFileReadsBackAsTheDotsShown) {
    QImage image(90, 70, QImage::Format_RGB32);
    for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 90; ++x) {
            // The three channels vary differently and stay within 0 to 255 (at most 178, 207 and
            // 255), so the dithered picture has no simple repeating pattern that could hide a
            // shifted row.
            image.setPixel(x, y, qRgb(x * 2, y * 3, (x * y) % 256));
        }
    }
    FixtureFolder folder;
    const QString path = folder.write(QStringLiteral("verlauf.png"), encoded(image, "png"));
    auto import = ImageImport::open(path);
    ASSERT_TRUE(import);
    ImportSettings settings;
    settings.kind = QString::fromLatin1(GetParam());
    // 75 is not a multiple of eight, so the last byte of a row is only partly used. It also fits
    // within 16 bytes, as the record layout demands.
    settings.width = 75;
    ASSERT_FALSE(import.value().update(settings));
    const auto saved = import.value().save(import.value().proposedPath(folder.path()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved.value(), folder.filePath(QStringLiteral("verlauf.") + settings.kind));
    const DotImage& dots = import.value().dots();
    // Compares with the dots held by the import after update(), which are the ones a user would
    // have been shown.
    EXPECT_EQ(dotsReadBack(saved.value(), dots.width, dots.height), dots.dots);
    // A second save takes the next free name and leaves the first file as it is.
    const auto again = import.value().save(import.value().proposedPath(folder.path()));
    ASSERT_TRUE(again);
    EXPECT_EQ(again.value(), folder.filePath(QStringLiteral("verlauf-2.") + settings.kind));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RoundTrip, ::testing::Values("sty", "kif", "dov", "arb", "kle"));

// The outcome of one program run. The -1 stands for a program that did not end normally and cannot
// be mistaken for the 0 and 1 the tests look for.
struct CliRun {
    int exitCode = -1;
    QString err;
};

CliRun run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // The limit is in milliseconds, so a hanging program holds up the tests for at most a minute
    // here.
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// A file that cannot be opened looks the same as an empty one, so comparing two contents needs a
// separate check that they are not empty.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PbmThroughTheImport : public ::testing::TestWithParam<const char*> {};

TEST_P(PbmThroughTheImport, givesTheSameFileAsTheConverter) {
    // A width of 37 leaves three unused bits in the last byte of each row, where two programs
    // could easily disagree.
    QImage image(37, 23, QImage::Format_Mono);
    image.fill(0);
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 37; ++x) {
            image.setPixel(x, y, (x * x + 3 * y) % 7 < 3 ? 1 : 0);
        }
    }
    FixtureFolder folder;
    const QString pbm = folder.write(QStringLiteral("muster.pbm"), encoded(image, "pbm"));
    const QString kind = QString::fromLatin1(GetParam());
    const QString converted = folder.filePath(QStringLiteral("a.") + kind);
    const QString imported = folder.filePath(QStringLiteral("b.") + kind);
    // Both programs get the same -t and -s values, so a difference in the files cannot come from
    // these header entries.
    const QStringList header = {QStringLiteral("-t"), QStringLiteral("Muster"),
                                QStringLiteral("-s"), QStringLiteral("01.02.03")};
    ASSERT_EQ(run(kPbmConverter, header + QStringList{pbm, converted}).exitCode, 0);
    // -b 37 asks for the picture's own width; scaling would move dots and make a byte for byte
    // comparison pointless.
    const CliRun importRun =
        run(kImport,
            header + QStringList{QStringLiteral("-b"), QStringLiteral("37"), QStringLiteral("-p"),
                                 QStringLiteral("-r"), QStringLiteral("keins"), pbm, imported});
    ASSERT_EQ(importRun.exitCode, 0) << importRun.err.toStdString();
    EXPECT_EQ(contentOf(imported), contentOf(converted));
    // Two missing files would compare as equal above, so the content has to be shown to exist.
    EXPECT_FALSE(contentOf(converted).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, PbmThroughTheImport, ::testing::Values("sty", "dov"));

TEST(CommandLine, withoutOptionsGivesTheDialogsFirstDefaults) {
    QImage image(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            image.setPixel(x, y, qRgb(x % 256, y, 128));
        }
    }
    FixtureFolder folder;
    const QString png = folder.write(QStringLiteral("Foto.png"), encoded(image, "png"));
    const QString out = folder.filePath(QStringLiteral("foto.sty"));
    const CliRun cli = run(kImport, {png, out});
    ASSERT_EQ(cli.exitCode, 0) << cli.err.toStdString();
    auto import = ImageImport::open(png);
    ASSERT_TRUE(import);
    // Default-constructed settings stand for the dialog's first state. The program run without
    // options must arrive at the same bytes as the library does with them.
    ASSERT_FALSE(import.value().update(ImportSettings{}));
    const QByteArray written = contentOf(out);
    const QByteArray expected = import.value().bytes(TextGraphicEncoder::todayStamp());
    EXPECT_EQ(written, expected);
    // The defaults: 256 dots across, the title from the file name.
    EXPECT_EQ(static_cast<std::uint8_t>(written[0]), 32);
    // The title takes bytes 4 to 11 of the header, filled up with blanks to eight.
    EXPECT_EQ(written.mid(4, 8), QByteArray("Foto    "));
    // An existing name is never replaced.
    const CliRun second = run(kImport, {png, out});
    // Finding the name taken is not an error: the program ends with 0 and reports the name it used
    // instead on the error stream.
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.err.contains(QStringLiteral("foto-2.sty"))) << second.err.toStdString();
    EXPECT_EQ(contentOf(out), written);
}

// --- Hostile inputs ----------------------------------------------------------------------

struct HostileCase {
    const char* name;
    // A function and not the bytes themselves, so that the input is made when its test runs and
    // not while the cases are being registered.
    QByteArray (*bytes)();
    // A part of the expected error message, enough to show that the right reason was given.
    const char* says;
};

QByteArray truncatedPng() {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::gray);
    // The first 100 bytes include the 8 byte signature and the 25 byte header chunk, so the file
    // is still recognised as a PNG of a known size.
    return encoded(image, "png").left(100);
}
QByteArray truncatedJpeg() {
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            image.setPixel(x, y, qRgb(x * 4, y * 4, 0));
        }
    }
    const QByteArray whole = encoded(image, "jpeg");
    // libjpeg can fill in the missing part of a shortened file and merely warn. This case demands
    // that such a half picture is refused.
    return whole.left(whole.size() * 2 / 3);
}
QByteArray truncatedGif() {
    FixtureFolder folder;
    const QByteArray whole = gifOf(halfBlack(), folder);
    // Takes away the trailer byte and the data just before it, leaving the signature and size
    // readable.
    return whole.left(whole.size() - 8);
}
QByteArray truncatedBmp() {
    const QByteArray whole = encoded(halfBlack(), "bmp");
    // The header survives with the full height, but about half of the pixel rows it promises are
    // gone.
    return whole.left(whole.size() / 2);
}
QByteArray corruptPng() {
    QByteArray bytes = encoded(halfBlack(), "png");
    // Signature and header chunk take up the first 33 bytes and stay intact, as do the 12 bytes of
    // the closing chunk. The XOR changes each byte between without changing the length, so the
    // damage lies in the content and not in the size.
    for (qsizetype i = 40; i < bytes.size() - 12; ++i) {
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    }
    return bytes;
}
QByteArray plainText() {
    return "Dies ist ein Brief, kein Bild.\n";
}
QByteArray emptyFile() {
    return {};
}
QByteArray zeroSizedSvg() {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='0' height='0'/>";
}
// The checksum that PNG chunks carry, worked out bit by bit without a table. It starts with all
// bits set and is inverted at the end, as PNG requires.
quint32 crc32(QByteArrayView bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // The cast to an unsigned byte keeps values from 0x80 up from being sign-extended into the
        // upper 24 bits of the sum.
        crc ^= static_cast<quint8>(c);
        for (int bit = 0; bit < 8; ++bit) {
            // The subtraction yields 0 or a mask of 32 ones, so the polynomial is applied exactly
            // when the lowest bit is set.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}
// Overwrites four existing bytes, highest first: 20000 is 0x4E20 and becomes 00 00 4E 20. The
// array must already reach at + 4.
void putBigEndian(QByteArray& bytes, qsizetype at, quint32 value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
    }
}
QByteArray hugePng() {
    // A PNG whose header says 20000 × 20000 (1.5 GiB decoded): the header alone is refused.
    QByteArray bytes = encoded(halfBlack(), "png");
    // After the 8 byte signature come the chunk length at 8 and the chunk type at 12, so the width
    // lies at 16 and the height at 20.
    putBigEndian(bytes, 16, 20000);
    putBigEndian(bytes, 20, 20000);
    // The checksum covers the 4 byte type and 13 bytes of data, 12 to 28, and is stored at 29.
    // With the old sum the file would be turned away as damaged and the size limit would not be
    // tested.
    putBigEndian(bytes, 29, crc32(QByteArrayView(bytes).sliced(12, 17)));
    return bytes;
}

class Hostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, getsItsMessageAndWritesNothing) {
    const HostileCase& c = GetParam();
    FixtureFolder folder;
    // The name is eingabe.png whatever the content is, so the message has to follow from the
    // bytes.
    const QString path = folder.write(QStringLiteral("eingabe.png"), c.bytes());
    const QString out = folder.filePath(QStringLiteral("ausgabe.sty"));
    const CliRun cli = run(kImport, {path, out});
    EXPECT_EQ(cli.exitCode, 1);
    EXPECT_TRUE(cli.err.contains(QString::fromUtf8(c.says))) << cli.err.toStdString();
    EXPECT_TRUE(cli.err.contains(path)) << cli.err.toStdString();
    // Hidden entries are listed as well, so a temporary file left beside the target would make the
    // test fail.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("eingabe.png")});
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Hostile,
    ::testing::Values(HostileCase{"truncatedPng", truncatedPng, "beschädigt oder unvollständig"},
                      HostileCase{"truncatedJpeg", truncatedJpeg, "beschädigt oder unvollständig"},
                      HostileCase{"truncatedGif", truncatedGif, "beschädigt oder unvollständig"},
                      HostileCase{"truncatedBmp", truncatedBmp, "beschädigt oder unvollständig"},
                      HostileCase{"corruptPng", corruptPng, "beschädigt oder unvollständig"},
                      HostileCase{"notAnImage", plainText, "kein Bild"},
                      HostileCase{"emptyFile", emptyFile, "kein Bild"},
                      HostileCase{"zeroSized", zeroSizedSvg, "0 × 0"},
                      HostileCase{"tooLarge", hugePng, "256 MiB"}),
    testcases::caseName);

TEST(Hostile, aMissingFileOrAFolderIsNamedAndNothingIsWritten) {
    FixtureFolder folder;
    const QString out = folder.filePath(QStringLiteral("ausgabe.sty"));
    const QString missing = folder.filePath(QStringLiteral("fehlt.png"));
    CliRun cli = run(kImport, {missing, out});
    EXPECT_EQ(cli.exitCode, 1);
    EXPECT_TRUE(cli.err.contains(missing) && cli.err.contains(QStringLiteral("nicht vorhanden")))
        << cli.err.toStdString();
    // The folder carries a picture's extension, so the name alone does not give it away.
    QDir(folder.path()).mkdir(QStringLiteral("ordner.png"));
    cli = run(kImport, {folder.filePath(QStringLiteral("ordner.png")), out});
    EXPECT_EQ(cli.exitCode, 1);
    EXPECT_TRUE(cli.err.contains(QStringLiteral("Ordner"))) << cli.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}

TEST(Hostile, aFolderThatCannotTakeTheFileLeavesNothingBehind) {
    FixtureFolder folder;
    const QString png = folder.write(QStringLiteral("bild.png"), encoded(halfBlack(), "png"));
    // The parent folder fehlt is never created, so the picture can be read but the result has no
    // place to go.
    const QString out = folder.filePath(QStringLiteral("fehlt/ausgabe.sty"));
    const CliRun cli = run(kImport, {png, out});
    EXPECT_EQ(cli.exitCode, 1);
    EXPECT_TRUE(cli.err.contains(out) && cli.err.contains(QStringLiteral("nichts geschrieben")))
        << cli.err.toStdString();
}

TEST(Hostile, aFullDiskLeavesNothingBehind) {
    SmallFileSystem small(64 * 1024);
    // Where the small file system cannot be mounted, the test is skipped with the reason instead
    // of failing.
    if (!small.mounted()) {
        GTEST_SKIP() << small.whyNot().toStdString();
    }
    ASSERT_TRUE(small.fill());
    // The source picture lives in a separate folder, because the full file system has no room for
    // it.
    FixtureFolder folder;
    const QString png = folder.write(QStringLiteral("bild.png"), encoded(halfBlack(), "png"));
    const QString out = QDir(small.path()).filePath(QStringLiteral("ausgabe.sty"));
    // 2040 dots make 255 bytes a row, the largest count that the single header byte can hold.
    const CliRun cli = run(kImport, {QStringLiteral("-b"), QStringLiteral("2040"), png, out});
    EXPECT_EQ(cli.exitCode, 1);
    EXPECT_TRUE(cli.err.contains(QStringLiteral("nichts geschrieben"))) << cli.err.toStdString();
    // The file voll, which took up the space, must be the one entry left, with no partial output
    // beside it.
    EXPECT_EQ(QDir(small.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("voll")});
}

TEST(Hostile, aWidthTheKindCannotHoldIsRefused) {
    FixtureFolder folder;
    const QString png = folder.write(QStringLiteral("bild.png"), encoded(halfBlack(), "png"));
    // 129 is one dot more than fits into a 16 byte record, 16 * 8 = 128.
    const CliRun cli = run(kImport, {QStringLiteral("-b"), QStringLiteral("129"), png,
                                     folder.filePath(QStringLiteral("schmal.dov"))});
    EXPECT_EQ(cli.exitCode, 1);
    EXPECT_TRUE(cli.err.contains(QStringLiteral("1 bis 128"))) << cli.err.toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("schmal.dov"))));
}

}  // namespace

namespace {

TEST(EachFormat, aJpegTurnedByItsMetadataIsImportedUpright) {
    // Stored 40 × 30 with the left half black, marked to be shown turned clockwise: shown
    // 30 × 40 with the top half black.
    QByteArray bytes;
    {
        // The inner block ends the writer and the buffer before the bytes are stored as a file.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        // For JPEG the turn is recorded as orientation metadata while the pixels stay as they are,
        // so the importer has to apply it itself.
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        ASSERT_TRUE(writer.write(halfBlack()));
    }
    FixtureFolder folder;
    const QString path = folder.write(QStringLiteral("gedreht.jpg"), bytes);
    auto import = ImageImport::open(path);
    ASSERT_TRUE(import);
    ASSERT_EQ(import.value().source().size(), QSize(30, 40));
    ImportSettings settings;
    settings.dithering = Dithering::None;
    settings.keepPrintedAspect = false;
    // Half of the turned width of 30, which gives 40 * 15 / 30 = 20 rows. An import that ignored
    // the turn would end up with 11 rows or so.
    settings.width = 15;
    ASSERT_FALSE(import.value().update(settings));
    const DotImage& dots = import.value().dots();
    ASSERT_EQ(dots.width, 15);
    ASSERT_EQ(dots.height, 20);
    for (int x = 0; x < 15; ++x) {
        // Rows 0 to 9 are the black half and 10 to 19 the white one; rows 2 and 17 keep clear of
        // the blurred border.
        EXPECT_TRUE(dots.inked(x, 2)) << x;
        EXPECT_FALSE(dots.inked(x, 17)) << x;
    }
}

}  // namespace

namespace {

struct NumberedCase {
    const char* path;
    // 1 stands for the first attempt and leaves the path as it is; from 2 on the number becomes
    // part of the name.
    int number;
    const char* expected;
};

class NumberedName : public ::testing::TestWithParam<NumberedCase> {};

TEST_P(NumberedName, keepsTheKindAtTheEnd) {
    const NumberedCase& c = GetParam();
    EXPECT_EQ(ImportSaver::numberedPath(QString::fromUtf8(c.path), c.number),
              QString::fromUtf8(c.expected));
}

// The number goes in front of the dot and the kind. Without a dot it goes before the last three
// letters, so fotosty becomes foto-3sty and still ends in its kind. The dot in the folder a.b must
// not be taken for the one before the kind, and capitals are kept.
INSTANTIATE_TEST_SUITE_P(Names, NumberedName,
                         ::testing::Values(NumberedCase{"/bilder/foto.sty", 1, "/bilder/foto.sty"},
                                           NumberedCase{"/bilder/foto.sty", 2,
                                                        "/bilder/foto-2.sty"},
                                           NumberedCase{"/a.b/foto.dov", 12, "/a.b/foto-12.dov"},
                                           NumberedCase{"/bilder/fotosty", 3, "/bilder/foto-3sty"},
                                           NumberedCase{"rel/Bäume.KLE", 2, "rel/Bäume-2.KLE"}));

}  // namespace
