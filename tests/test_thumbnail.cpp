// The thumbnails file managers show: the inked part of the picture made to fit, a blank picture
// as a small white square, files that are no text graphic refused, and the PNG written beside
// its name and renamed, never through a link and never over the picture itself.

#include "desktop/thumbnail.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"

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

namespace {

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

QImage drawn(const FixtureFolder& folder, const QByteArray& bytes, int size) {
    const QString path = folder.write(QStringLiteral("bild.dov"), bytes);
    const auto image = Thumbnail::draw(QFile::encodeName(path), size);
    EXPECT_TRUE(image.hasValue());
    return image ? image.value() : QImage();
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
                         [](const auto& info) { return std::string(info.param.name); });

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
    [](const auto& info) { return std::string(info.param.name); });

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

struct ProgramRun {
    int exitCode = -1;
    QString errors;
};

ProgramRun thumbnailer(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BB_BINARY_DIR "/bildbetrachter-thumbnailer"), arguments);
    ProgramRun run;
    if (!process.waitForStarted(10000) || !process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "the thumbnailer did not run to its end";
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = QString::fromUtf8(process.readAllStandardError());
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
    [](const auto& info) { return std::string(info.param.name); });

TEST(ThumbnailerOutput, namesTheInputWhenItWouldWriteOverIt) {
    FixtureFolder folder;
    const QString input = folder.write(QStringLiteral("bild.dov"), picture());
    const ProgramRun run = thumbnailer({input, input});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("bild.dov")));
    EXPECT_TRUE(run.errors.contains(QStringLiteral("dieselbe Datei"))) << run.errors.toStdString();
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
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
