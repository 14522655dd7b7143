// The thumbnails file managers show: the inked part of the picture made to fit, a blank picture
// as a small white square, files that are no text graphic refused, and the PNG written beside
// its name and renamed, never through a link and never over the picture itself.

#include "desktop/commandline.h"
#include "desktop/designfont.h"
#include "desktop/imagepicturesurface.h"
#include "preview/preview.h"
#include "preview/thumbnail.h"
#include "preview/windowmeasures.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/inkedpixels.h"
#include "support/printers.h"
#include "support/programrun.h"
#include "support/specialfiles.h"
#include "support/testtexts.h"
#include "support/windowpictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRect>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

using testtexts::expectWords;
using windowpictures::kUprightPixels;
using windowpictures::Pixel;
using windowpictures::spreadFile;
using windowpictures::turnedFile;
using windowpictures::uprightFile;

/// The pixels darker than mid-grey: what a viewer sees as ink.
QRect darkBounds(const QImage& image, int darkerThan = 128) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < darkerThan) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

int darkPixels(const QImage& image, int darkerThan = 128) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qGray(image.pixel(x, y)) < darkerThan ? 1 : 0;
        }
    }
    return count;
}

bool allWhite(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                return false;
            }
        }
    }
    return true;
}

/// The thumbnail's grey pixels as an image, for the checks below.
QImage asImage(const Thumbnail::Image& thumbnail) {
    QImage image(thumbnail.width, thumbnail.height, QImage::Format_Grayscale8);
    for (int y = 0; y < thumbnail.height; ++y) {
        for (int x = 0; x < thumbnail.width; ++x) {
            image.scanLine(y)[x] = thumbnail.pixel(x, y);
        }
    }
    return image;
}

QImage drawn(const FixtureFolder& folder, const QByteArray& bytes, int size) {
    const QString path = folder.write(QStringLiteral("bild.dov"), bytes);
    const auto image = Thumbnail::draw(QFile::encodeName(path), size);
    EXPECT_TRUE(image.hasValue());
    return image ? asImage(image.value()) : QImage();
}

/// A block of `rows` records, each inking the bytes from `firstByte` to `lastByte` (0xff),
/// starting at record `firstRow`: a filled rectangle.
QByteArray block(char orientation, int firstRow, int rows, int firstByte, int lastByte) {
    QByteArray data(16 * (firstRow + rows), '\0');
    for (int row = firstRow; row < firstRow + rows; ++row) {
        for (int column = firstByte; column <= lastByte; ++column) {
            data[row * 16 + column] = static_cast<char>(0xff);
        }
    }
    return GraphicBytes::header(16, orientation) + data;
}

struct ExtentCase {
    const char* name;
    QByteArray bytes;
    int size;
};

class ThumbnailExtent : public testing::TestWithParam<ExtentCase> {};

// Wherever the picture lies on the window's drawing, the thumbnail shows its inked part, which
// fills the thumbnail's longer side, with a narrow white margin on all four sides.
TEST_P(ThumbnailExtent, showsTheInkedPartWithANarrowMargin) {
    const ExtentCase& c = GetParam();
    FixtureFolder folder;
    const QImage image = drawn(folder, c.bytes, c.size);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(std::max(image.width(), image.height()), c.size);
    const QRect ink = darkBounds(image);
    ASSERT_FALSE(ink.isEmpty());
    // The margins, in pixels of the thumbnail: some white on every side, and not more than
    // about a tenth of the longer side (a few dots of a picture tens of dots big).
    const int margins[] = {ink.left(), ink.top(), image.width() - 1 - ink.right(),
                           image.height() - 1 - ink.bottom()};
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(margins[i], 1) << "side " << i;
        EXPECT_LE(margins[i], c.size / 10 + 2) << "side " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, ThumbnailExtent,
                         testing::Values(
                             // 100 dots wide, 40 rows, in the drawing's top-left corner.
                             ExtentCase{"smallInTheCorner", block('H', 0, 40, 0, 11), 256},
                             ExtentCase{"smallInTheCornerSmall", block('H', 0, 40, 0, 11), 64},
                             // Low down and to the right.
                             ExtentCase{"lowAndRight", block('H', 150, 40, 10, 15), 128},
                             // Every column, rows in the middle: wide and flat.
                             ExtentCase{"wideStripe", block('H', 100, 8, 0, 15), 128},
                             // Turned a quarter, the rows become columns.
                             ExtentCase{"turned", block('V', 20, 50, 2, 6), 128}),
                         testcases::caseName);

// The thumbnail keeps the inked part's proportions: a block twice as many rows high draws twice
// as high at the same width.
TEST(Thumbnail, keepsTheInkedPartsProportions) {
    FixtureFolder folder;
    const QImage low = drawn(folder, block('H', 0, 25, 0, 15), 256);
    const QImage high = drawn(folder, block('H', 0, 50, 0, 15), 256);
    ASSERT_EQ(low.width(), 256);
    ASSERT_EQ(high.width(), 256);
    const double lowInk = darkBounds(low).height();
    const double highInk = darkBounds(high).height();
    EXPECT_NEAR(highInk / lowInk, 2.0, 0.1);
}

// Two single dots at opposite corners of a large picture, made small: each is still a dark
// pixel, in its own corner.
TEST(Thumbnail, keepsSingleDotsVisibleWhenMadeSmall) {
    QByteArray data(16 * 150, '\0');
    data[0] = static_cast<char>(0x80);
    data[16 * 149 + 15] = static_cast<char>(0x01);
    const QByteArray bytes = GraphicBytes::header(16, 'H') + data;
    FixtureFolder folder;
    for (const int size : {16, 32}) {
        const QImage image = drawn(folder, bytes, size);
        ASSERT_FALSE(image.isNull());
        const QRect topLeft(0, 0, image.width() / 2, image.height() / 2);
        const QRect bottomRight(image.width() / 2, image.height() / 2, image.width(),
                                image.height());
        bool darkTopLeft = false;
        bool darkBottomRight = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) <= 128) {
                    darkTopLeft |= topLeft.contains(x, y);
                    darkBottomRight |= bottomRight.contains(x, y);
                }
            }
        }
        EXPECT_TRUE(darkTopLeft) << size;
        EXPECT_TRUE(darkBottomRight) << size;
        EXPECT_LE(darkPixels(image), 4) << size;
    }
}

// A single dot made large is a solid black block, not a smear.
TEST(Thumbnail, drawsADotMadeLargeAsASharpBlock) {
    FixtureFolder folder;
    const QImage image =
        drawn(folder, GraphicBytes::header(16, 'H') + GraphicBytes::data(16, {{5, 0x10}}), 128);
    ASSERT_FALSE(image.isNull());
    const QRect ink = darkBounds(image, 255);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.width(), 10);
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        for (int x = ink.left(); x <= ink.right(); ++x) {
            EXPECT_EQ(qGray(image.pixel(x, y)), 0) << x << "," << y;
        }
    }
}

struct BlankCase {
    const char* name;
    QByteArray bytes;
    int size;
    QSize expected;
};

class ThumbnailBlank : public testing::TestWithParam<BlankCase> {};

TEST_P(ThumbnailBlank, isASmallWhiteSquare) {
    const BlankCase& c = GetParam();
    FixtureFolder folder;
    const QImage image = drawn(folder, c.bytes, c.size);
    EXPECT_EQ(image.size(), c.expected);
    EXPECT_TRUE(allWhite(image));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ThumbnailBlank,
    testing::Values(BlankCase{"headerOnly", GraphicBytes::header(16, 'H'), 256, QSize(16, 16)},
                    BlankCase{"noInk", GraphicBytes::header(16, 'H') + QByteArray(16 * 200, '\0'),
                              128, QSize(16, 16)},
                    BlankCase{"turnedNoInk", GraphicBytes::header(16, 'V') + QByteArray(160, '\0'),
                              128, QSize(16, 16)},
                    BlankCase{"smallerThanTheSquare", GraphicBytes::header(16, 'H'), 8,
                              QSize(8, 8)}),
    testcases::caseName);

TEST(Thumbnail, refusesAFileShorterThanAHeader) {
    FixtureFolder folder;
    for (const int length : {0, 1, 15}) {
        const QString path = folder.write(QStringLiteral("kurz.dov"), QByteArray(length, 'H'));
        const auto image = Thumbnail::draw(QFile::encodeName(path), 64);
        ASSERT_FALSE(image.hasValue()) << length;
        EXPECT_EQ(image.error().kind, Thumbnail::Failure::Kind::NoHeader) << length;
    }
}

// ---------------------------------------------------------------------------------------------
// The program, as file managers run it

ProgramRun thumbnailer(const QStringList& arguments) {
    const ProgramRun run = runProgram(QStringLiteral("bildbetrachter-thumbnailer"), arguments);
    EXPECT_TRUE(run.finished) << "the thumbnailer did not run to its end";
    return run;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isPng(const QString& path) {
    return contents(path).startsWith("\x89PNG");
}

const QByteArray kNotes = "Notizen, die bleiben sollen\n";

QByteArray picture() {
    return GraphicBytes::header(16, 'H') + GraphicBytes::data(32, {{3, 0x81}, {20, 0x3c}});
}

struct OutputCase {
    const char* name;
    /// Makes the input "bild.dov" and what else the case needs in `folder`; gives the output
    /// argument.
    std::function<QString(const FixtureFolder& folder)> make;
    int exitCode;
    /// Checks what is in the folder afterwards.
    std::function<void(const FixtureFolder& folder, const QString& output)> check;
};

class ThumbnailerOutput : public testing::TestWithParam<OutputCase> {};

TEST_P(ThumbnailerOutput, neverWritesThroughALinkNorOverItsInput) {
    const OutputCase& c = GetParam();
    FixtureFolder folder;
    const QString input = folder.write(QStringLiteral("bild.dov"), picture());
    const QString output = c.make(folder);
    const ProgramRun run = thumbnailer({QStringLiteral("-s"), QStringLiteral("64"), input, output});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
    // The picture itself is never touched.
    EXPECT_EQ(contents(input), picture());
    c.check(folder, output);
    // No temporary file stays behind.
    const QStringList hidden =
        QDir(folder.path()).entryList(QDir::Hidden | QDir::Files | QDir::System);
    for (const QString& name : hidden) {
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThumbnailerOutput,
    testing::Values(
        // A link in the cache pointing at the user's file: the link is replaced by the PNG,
        // the file it pointed to keeps its text.
        OutputCase{"aLinkToAnotherFile",
                   [](const FixtureFolder& f) {
                       f.write(QStringLiteral("notes.txt"), kNotes);
                       EXPECT_TRUE(QFile::link(f.filePath(QStringLiteral("notes.txt")),
                                               f.filePath(QStringLiteral("abc.png"))));
                       return f.filePath(QStringLiteral("abc.png"));
                   },
                   0,
                   [](const FixtureFolder& f, const QString& output) {
                       EXPECT_EQ(contents(f.filePath(QStringLiteral("notes.txt"))), kNotes);
                       EXPECT_FALSE(QFileInfo(output).isSymLink());
                       EXPECT_TRUE(isPng(output));
                   }},
        // A link to a name that does not exist: nothing appears under that name.
        OutputCase{"aDanglingLink",
                   [](const FixtureFolder& f) {
                       EXPECT_TRUE(QFile::link(f.filePath(QStringLiteral("neu.txt")),
                                               f.filePath(QStringLiteral("abc.png"))));
                       return f.filePath(QStringLiteral("abc.png"));
                   },
                   0,
                   [](const FixtureFolder& f, const QString& output) {
                       EXPECT_FALSE(QFileInfo::exists(f.filePath(QStringLiteral("neu.txt"))));
                       EXPECT_FALSE(QFileInfo(output).isSymLink());
                       EXPECT_TRUE(isPng(output));
                   }},
        // An older thumbnail is replaced whole.
        OutputCase{"anOldThumbnail",
                   [](const FixtureFolder& f) {
                       return f.write(QStringLiteral("abc.png"), QByteArray(100000, 'x'));
                   },
                   0,
                   [](const FixtureFolder&, const QString& output) {
                       EXPECT_TRUE(isPng(output));
                       EXPECT_LT(QFileInfo(output).size(), 100000);
                   }},
        // Given its input as its output, by the same name or another way to it, it refuses.
        OutputCase{"itsInput",
                   [](const FixtureFolder& f) { return f.filePath(QStringLiteral("bild.dov")); }, 1,
                   [](const FixtureFolder&, const QString&) {}},
        OutputCase{"itsInputByAnotherWay",
                   [](const FixtureFolder& f) {
                       QDir(f.path()).mkdir(QStringLiteral("sub"));
                       return f.path() + QStringLiteral("/sub/../bild.dov");
                   },
                   1, [](const FixtureFolder&, const QString&) {}},
        OutputCase{"aLinkToItsInput",
                   [](const FixtureFolder& f) {
                       EXPECT_TRUE(QFile::link(f.filePath(QStringLiteral("bild.dov")),
                                               f.filePath(QStringLiteral("abc.png"))));
                       return f.filePath(QStringLiteral("abc.png"));
                   },
                   1,
                   [](const FixtureFolder&, const QString& output) {
                       EXPECT_TRUE(QFileInfo(output).isSymLink());
                   }}),
    testcases::caseName);

TEST(ThumbnailerOutput, namesTheInputWhenItWouldWriteOverIt) {
    FixtureFolder folder;
    const QString input = folder.write(QStringLiteral("bild.dov"), picture());
    const ProgramRun run = thumbnailer({input, input});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("bild.dov")));
    EXPECT_TRUE(run.errors.contains(QStringLiteral("dieselbe Datei"))) << run.errors.toStdString();
}

// A file manager starts the thumbnailer for every picture it shows: it loads QtCore and zlib,
// not Qt's GUI libraries, a display platform's or the fonts' (the loader lists what it would
// load and ends before main).
TEST(ThumbnailerOutput, loadsNoGuiLibraries) {
    QProcess process;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BB_BINARY_DIR "/bildbetrachter-thumbnailer"), {});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString libraries = QString::fromLocal8Bit(process.readAllStandardOutput());
    EXPECT_TRUE(libraries.contains(QStringLiteral("libQt6Core.so"))) << libraries.toStdString();
    EXPECT_TRUE(libraries.contains(QStringLiteral("libz.so"))) << libraries.toStdString();
    for (const char* library :
         {"libQt6Gui", "libQt6Widgets", "libQt6DBus", "libfontconfig", "libfreetype", "libpng"}) {
        EXPECT_FALSE(libraries.contains(QLatin1String(library))) << library;
    }
}

// What the man page promises: no PNG and a status other than 0 for a file that is no text
// graphic; a blank picture is a picture.
struct StatusCase {
    const char* name;
    QByteArray bytes;
    int exitCode;
    const char* words;
};

class ThumbnailerStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(ThumbnailerStatus, agreesWithTheManPage) {
    const StatusCase& c = GetParam();
    FixtureFolder folder;
    const QString input = folder.write(QStringLiteral("bild.dov"), c.bytes);
    const QString output = folder.filePath(QStringLiteral("bild.png"));
    const ProgramRun run = thumbnailer({input, output});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
    EXPECT_EQ(QFileInfo::exists(output), c.exitCode == 0);
    EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.words))) << run.errors.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Inputs, ThumbnailerStatus,
                         testing::Values(StatusCase{"empty", {}, 1, "keine Textgrafik"},
                                         StatusCase{"shorterThanAHeader", QByteArray("H\0Haus", 6),
                                                    1, "keine Textgrafik"},
                                         StatusCase{"headerOnly", GraphicBytes::header(16, 'H'), 0,
                                                    ""},
                                         StatusCase{"aPicture", picture(), 0, ""}),
                         testcases::caseName);

// ---------------------------------------------------------------------------------------------
// The thumbnailer

const QString kThumbnailer = QStringLiteral("bildbetrachter-thumbnailer");

/// The command of the thumbnailer entry that file managers read, with its %-codes filled in
/// as they do. The entry is installed from data/; where this tree does not hold it yet, the
/// line it is made with stands in.
QStringList thumbnailerCommand(const QString& size, const QString& input, const QString& output) {
    QString exec = QStringLiteral("bildbetrachter-thumbnailer -s %s %i %o");
    QFile entry(QStringLiteral(BB_SOURCE_DIR "/data/de.bildbetrachter.Bildbetrachter.thumbnailer"));
    if (entry.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : entry.readAll().split('\n')) {
            if (line.startsWith("Exec=")) {
                exec = QString::fromUtf8(line.mid(5)).trimmed();
            }
        }
    }
    QStringList words = exec.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& word : words) {
        if (word == QLatin1String("%s")) {
            word = size;
        } else if (word == QLatin1String("%i")) {
            word = input;
        } else if (word == QLatin1String("%o")) {
            word = output;
        }
    }
    return words;
}

ProgramRun runThumbnailer(const QStringList& command) {
    EXPECT_FALSE(command.isEmpty());
    EXPECT_EQ(command.value(0), kThumbnailer);
    return runProgram(command.value(0), command.mid(1));
}

/// The window's preview of a file, black on white at Ausgabe's size.
std::set<Pixel> previewPixels(const QString& path) {
    ImagePictureSurface ausgabe(WindowMeasures::pixels(WindowMeasures::kAusgabe), 1.0,
                                designFont(8.25), Qt::white, Qt::black);
    ImagePictureSurface bild1(WindowMeasures::pixels(WindowMeasures::kBild1), 1.0, designFont(8.25),
                              Qt::white, Qt::black);
    const QFileInfo info(path);
    const PreviewResult result =
        Preview::run({info.absolutePath(), info.fileName(), {}, {}}, 0, ausgabe, bild1);
    EXPECT_TRUE(!result.problem || result.problem->kind != PreviewProblem::Kind::File);
    return inkedPixels(ausgabe);
}

/// Whether the ink of a scaled copy lies where the source's ink does: every inked source
/// pixel inks the pixel its centre falls on, and every inked pixel of the copy covers source
/// ink, give or take one source pixel for the filter's edges.
void expectInkCorresponds(const std::set<Pixel>& source, QSize sourceSize, const QImage& copy) {
    const double fx = double(copy.width()) / sourceSize.width();
    const double fy = double(copy.height()) / sourceSize.height();
    const std::set<Pixel> inked = nonWhitePixels(copy);
    ASSERT_FALSE(source.empty());
    for (const auto& [x, y] : source) {
        const Pixel target{int((x + 0.5) * fx), int((y + 0.5) * fy)};
        EXPECT_TRUE(inked.count(target)) << "source ink at " << x << "," << y << " missing at "
                                         << target.first << "," << target.second;
    }
    for (const auto& [x, y] : inked) {
        const int x0 = int(x / fx) - 1;
        const int x1 = int((x + 1) / fx) + 1;
        const int y0 = int(y / fy) - 1;
        const int y1 = int((y + 1) / fy) + 1;
        bool covered = false;
        for (int sy = y0; sy <= y1 && !covered; ++sy) {
            for (int sx = x0; sx <= x1 && !covered; ++sx) {
                covered = source.count({sx, sy}) > 0;
            }
        }
        EXPECT_TRUE(covered) << "ink at " << x << "," << y << " without source ink";
    }
}

/// The rectangle of the window's preview that a thumbnail shows: the inked pixels, and a margin
/// of a few dots around them.
QRect shownPart(const std::set<Pixel>& preview) {
    QRect inked;
    for (const auto& [x, y] : preview) {
        inked |= QRect(x, y, 1, 1);
    }
    const int m = Thumbnail::kMarginDots;
    return inked.adjusted(-m, -m, m, m);
}

/// The preview's inked pixels as they lie in the shown part.
std::set<Pixel> inShownPart(const std::set<Pixel>& preview) {
    const QRect part = shownPart(preview);
    std::set<Pixel> moved;
    for (const auto& [x, y] : preview) {
        moved.insert({x - part.left(), y - part.top()});
    }
    return moved;
}

struct ThumbnailCase {
    const char* name;
    QByteArray bytes;
    /// Empty for the default.
    QString size;
};

class Thumbnailer : public testing::TestWithParam<ThumbnailCase> {};

TEST_P(Thumbnailer, drawsThePreviewsInkedPartScaledToFit) {
    const ThumbnailCase& c = GetParam();
    FixtureFolder folder;
    const QString input = folder.write("bild.dov", c.bytes);
    const QString output = folder.filePath("bild.png");
    QStringList command = thumbnailerCommand(c.size, input, output);
    if (c.size.isEmpty()) {
        // Without a size: the option and its empty value go.
        const qsizetype empty = command.indexOf(QString());
        ASSERT_GT(empty, 0);
        command.remove(empty - 1, 2);
    }
    const ProgramRun run = runThumbnailer(command);
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains(QStringLiteral("qt.qpa"))) << run.errors.toStdString();

    QImage thumbnail;
    ASSERT_TRUE(thumbnail.load(output, "PNG"));
    const int size = c.size.isEmpty() ? CommandLine::Thumbnailer::kDefaultSize : c.size.toInt();
    const std::set<Pixel> preview = previewPixels(input);
    const QSize part = shownPart(preview).size();
    // The longer side fills the size; the other keeps the part's ratio, to a pixel.
    EXPECT_EQ(std::max(thumbnail.width(), thumbnail.height()), size);
    EXPECT_NEAR(double(thumbnail.width()) / thumbnail.height(),
                double(part.width()) / part.height(),
                2.0 / std::min(thumbnail.width(), thumbnail.height()) *
                    (double(part.width()) / part.height()));
    expectInkCorresponds(inShownPart(preview), part, thumbnail);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Thumbnailer,
                         testing::Values(ThumbnailCase{"asTheEntryAsks", spreadFile(), "64"},
                                         ThumbnailCase{"normal", spreadFile(), "128"},
                                         ThumbnailCase{"byDefault", spreadFile(), {}},
                                         ThumbnailCase{"tiny", spreadFile(), "16"},
                                         ThumbnailCase{"large", spreadFile(), "256"},
                                         ThumbnailCase{"upright", uprightFile(), "64"},
                                         ThumbnailCase{"turned", turnedFile(), "128"}));

// At the shown part's own width the thumbnail is the drawing itself, pixel for pixel: the dots
// of x 29 to 36 and y 12 to 13, three dots of margin on each side.
TEST(Thumbnailer, atTheInkedPartsSizeDrawsTheDotsUnscaled) {
    FixtureFolder folder;
    const QString input = folder.write("a.dov", uprightFile());
    const QString output = folder.filePath("a.png");
    const ProgramRun run = runThumbnailer(thumbnailerCommand("14", input, output));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QImage thumbnail;
    ASSERT_TRUE(thumbnail.load(output, "PNG"));
    EXPECT_EQ(thumbnail.size(), QSize(14, 8));
    const std::set<Pixel> expected = {{3, 3}, {3, 4}, {10, 3}, {10, 4}};
    EXPECT_EQ(nonWhitePixels(thumbnail), expected);
    for (const auto& [x, y] : expected) {
        EXPECT_EQ(thumbnail.pixel(x, y), qRgb(0, 0, 0));
    }
    EXPECT_EQ(previewPixels(input), kUprightPixels);
}

TEST(Thumbnailer, takesAFileUri) {
    FixtureFolder folder;
    const QString input = folder.write("mein Bild ä.dov", uprightFile());
    const QString output = folder.filePath("a.png");
    const QString uri = QString::fromLatin1(QUrl::fromLocalFile(input).toEncoded());
    ASSERT_TRUE(uri.startsWith("file:///")) << uri.toStdString();
    ASSERT_TRUE(uri.contains("%20")) << uri.toStdString();
    const ProgramRun run = runThumbnailer(thumbnailerCommand("14", uri, output));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QImage thumbnail;
    ASSERT_TRUE(thumbnail.load(output, "PNG"));
    EXPECT_EQ(nonWhitePixels(thumbnail), inShownPart(kUprightPixels));
}

// Only a file that cannot be read fails: the dots do not need the row estimate.
TEST(Thumbnailer, drawsAPictureWhoseRowsCannotBeCounted) {
    FixtureFolder folder;
    const QString input = folder.write(
        "null.sty", GraphicBytes::header(0, 'H') + GraphicBytes::data(16, {{0, 0x81}}));
    const QString output = folder.filePath("null.png");
    const std::set<Pixel> preview = previewPixels(input);
    ASSERT_FALSE(preview.empty());
    const QString width = QString::number(shownPart(preview).width());
    const ProgramRun run = runThumbnailer(thumbnailerCommand(width, input, output));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QImage thumbnail;
    ASSERT_TRUE(thumbnail.load(output, "PNG"));
    EXPECT_EQ(nonWhitePixels(thumbnail), inShownPart(preview));
}

struct ThumbnailFailure {
    const char* name;
    /// Makes the input and gives the output's path, in `folder`.
    std::function<std::pair<QString, QString>(const FixtureFolder& folder)> make;
    QStringList words;
};

class ThumbnailerFails : public testing::TestWithParam<ThumbnailFailure> {};

TEST_P(ThumbnailerFails, withAGermanMessageAndNoPicture) {
    const ThumbnailFailure& c = GetParam();
    FixtureFolder folder;
    const auto [input, output] = c.make(folder);
    // A FIFO that nobody writes to must not hold the thumbnailer up: runProgram gives up on
    // it after a while, and the run then counts as not finished.
    const ProgramRun run = runThumbnailer(thumbnailerCommand("64", input, output));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    // Qt may warn of the bare environment first.
    const QStringList lines =
        run.errors.split(QLatin1Char('\n'))
            .filter(QRegularExpression(QStringLiteral("^bildbetrachter-thumbnailer: ")));
    ASSERT_EQ(lines.size(), 1) << run.errors.toStdString();
    expectWords(lines.front(), c.words);
    EXPECT_FALSE(QFileInfo(output).isFile() && QFileInfo(output).size() > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThumbnailerFails,
    testing::Values(
        ThumbnailFailure{"aMissingFile",
                         [](const FixtureFolder& f) {
                             return std::pair{f.filePath("fehlt.dov"), f.filePath("a.png")};
                         },
                         {"fehlt.dov", "nicht vorhanden"}},
        ThumbnailFailure{"aFifo",
                         [](const FixtureFolder& f) {
                             SpecialFiles::makeFifo(f.filePath("rohr.dov"));
                             return std::pair{f.filePath("rohr.dov"), f.filePath("a.png")};
                         },
                         {"rohr.dov", "FIFO"}},
        ThumbnailFailure{"aFolder",
                         [](const FixtureFolder& f) {
                             SpecialFiles::makeFolder(f.filePath("ordner.dov"));
                             return std::pair{f.filePath("ordner.dov"), f.filePath("a.png")};
                         },
                         {"ordner.dov", "Ordner"}},
        ThumbnailFailure{
            "anOutputInAMissingFolder",
            [](const FixtureFolder& f) {
                return std::pair{f.write("a.dov", uprightFile()), f.filePath("weg/a.png")};
            },
            {"weg/a.png", "geschrieben", "nicht vorhanden"}},
        ThumbnailFailure{
            "anOutputThatIsAFolder",
            [](const FixtureFolder& f) {
                SpecialFiles::makeFolder(f.filePath("ziel.png"));
                return std::pair{f.write("a.dov", uprightFile()), f.filePath("ziel.png")};
            },
            {"ziel.png", "Ordner"}},
        ThumbnailFailure{
            "anOutputThatIsAFifo",
            [](const FixtureFolder& f) {
                SpecialFiles::makeFifo(f.filePath("ziel.png"));
                return std::pair{f.write("a.dov", uprightFile()), f.filePath("ziel.png")};
            },
            {"ziel.png", "FIFO"}}));

// ---------------------------------------------------------------------------------------------
// The pixels themselves: what the thumbnailer wrote for these pictures when its drawing was
// first settled, kept in tests/data/thumbnails, pixel for pixel. Setting
// BB_WRITE_THUMBNAIL_REFERENCES to a folder writes the program's thumbnails there instead.

/// Data bytes that look like a drawing: about half of them zero, the rest any value; the
/// same for every run (a fixed linear congruential sequence).
QByteArray drawingBytes(std::int64_t count, std::uint32_t seed) {
    QByteArray bytes(count, '\0');
    std::uint32_t state = seed;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint32_t value = next();
        bytes[static_cast<qsizetype>(i)] =
            (value & 0x100u) != 0 ? static_cast<char>(value & 0xff) : '\0';
    }
    return bytes;
}

struct PixelCase {
    const char* name;
    /// The file's name (its ending says how its rows lie).
    const char* fileName;
    /// Makes the input in `folder` and gives its path.
    std::function<QString(const FixtureFolder& folder, const QString& name)> make;
    int size;
};

std::function<QString(const FixtureFolder&, const QString&)> bytesOf(QByteArray bytes) {
    return [bytes](const FixtureFolder& folder, const QString& name) {
        return folder.write(name, bytes);
    };
}

class ThumbnailerPixels : public testing::TestWithParam<PixelCase> {};

TEST_P(ThumbnailerPixels, areThoseItAlwaysDrew) {
    const PixelCase& c = GetParam();
    FixtureFolder folder;
    const QString input = c.make(folder, QString::fromLatin1(c.fileName));
    ASSERT_FALSE(input.isEmpty());
    const QString output = folder.filePath(QStringLiteral("bild.png"));
    const ProgramRun run =
        runThumbnailer(thumbnailerCommand(QString::number(c.size), input, output));
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QString name = QString::fromLatin1(c.name) + QStringLiteral(".png");
    if (const QString keep = qEnvironmentVariable("BB_WRITE_THUMBNAIL_REFERENCES");
        !keep.isEmpty()) {
        QFile::remove(keep + QLatin1Char('/') + name);
        ASSERT_TRUE(QFile::copy(output, keep + QLatin1Char('/') + name));
        GTEST_SKIP() << "written to " << keep.toStdString();
    }
    QImage expected;
    ASSERT_TRUE(
        expected.load(QStringLiteral(BB_SOURCE_DIR "/tests/data/thumbnails/") + name, "PNG"))
        << name.toStdString();
    QImage thumbnail;
    ASSERT_TRUE(thumbnail.load(output, "PNG"));
    ASSERT_EQ(thumbnail.size(), expected.size());
    expected = expected.convertToFormat(QImage::Format_Grayscale8);
    thumbnail = thumbnail.convertToFormat(QImage::Format_Grayscale8);
    int different = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const int want = expected.constScanLine(y)[x];
            const int got = thumbnail.constScanLine(y)[x];
            if (want != got && ++different <= 5) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << got << " instead of " << want;
            }
        }
    }
    EXPECT_EQ(different, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ThumbnailerPixels,
    testing::Values(
        // 200 records of a drawing: more rows than the preview shows, made smaller.
        PixelCase{"records256", "bild.dov",
                  bytesOf(GraphicBytes::header(16, 'H') + drawingBytes(200 * 16, 1)), 256},
        PixelCase{"records64", "bild.dov",
                  bytesOf(GraphicBytes::header(16, 'H') + drawingBytes(200 * 16, 1)), 64},
        PixelCase{"records100", "bild.dov",
                  bytesOf(GraphicBytes::header(16, 'H') + drawingBytes(30 * 16, 2)), 100},
        // Rows of 10 bytes flowing through the records, and a row that never ends.
        PixelCase{"flowing128", "bild.sty",
                  bytesOf(GraphicBytes::header(10, 'H') + drawingBytes(2000, 3)), 128},
        PixelCase{"flowingRowBytes0", "bild.sty",
                  bytesOf(GraphicBytes::header(0, 'H') + drawingBytes(40, 4)), 128},
        // Turned a quarter: rows become columns.
        PixelCase{"turned200", "bild.dov",
                  bytesOf(GraphicBytes::header(16, 'V') + drawingBytes(60 * 16, 5)), 200},
        PixelCase{"turnedFlowing128", "bild.sty",
                  bytesOf(GraphicBytes::header(6, 'V') + drawingBytes(300, 6)), 128},
        // No ink: the small white square.
        PixelCase{"blank", "bild.dov",
                  bytesOf(GraphicBytes::header(16, 'H') + QByteArray(100 * 16, '\0')), 256},
        // A 1 GiB file, a hole but for a few bytes at its start and its last byte.
        PixelCase{"sparseLarge", "bild.dov",
                  [](const FixtureFolder& folder, const QString& name) {
                      return folder.writeSparse(name, std::int64_t{1} << 30,
                                                GraphicBytes::header(16, 'H'),
                                                {{0, 0x81},
                                                 {17, 0xf0},
                                                 {40, 0x3c},
                                                 {16 * 12 + 15, 0x01},
                                                 {(std::int64_t{1} << 30) - 17, 0x80}});
                  },
                  256},
        // One dot made large, at a whole and at an uneven scale.
        PixelCase{"tinyOneDot256", "bild.dov",
                  bytesOf(GraphicBytes::header(16, 'H') + GraphicBytes::data(16, {{5, 0x10}})),
                  256},
        PixelCase{"tinyTwoDots37", "bild.dov",
                  bytesOf(GraphicBytes::header(16, 'H') +
                          GraphicBytes::data(32, {{5, 0x10}, {22, 0x81}})),
                  37},
        // Two single dots far apart, made small: each stays at least mid-grey.
        PixelCase{"singleDotsShrunk16", "bild.dov", bytesOf([] {
                      QByteArray data(16 * 150, '\0');
                      data[0] = static_cast<char>(0x80);
                      data[16 * 149 + 15] = static_cast<char>(0x01);
                      return GraphicBytes::header(16, 'H') + data;
                  }()),
                  16}),
    testcases::caseName);

}  // namespace
