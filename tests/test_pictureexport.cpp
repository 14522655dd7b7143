// The whole picture written as PNG and SVG and read back by other readers (Qt's image reader,
// librsvg's rsvg-convert): every pixel must be black exactly where the preview's plain walk
// draws a dot. A file that is there is not replaced unasked, and a folder that takes nothing
// gives its message and is left as it was.

#include "preview/pictureexport.h"

#include "messages/exportmessages.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/referencedots.h"
#include "support/smallfilesystem.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>

#include <random>
#include <set>

namespace {

using Dot = ReferenceDots::Dot;

// Saves measured pictures as PNG or SVG and compares the pixels with reference dots taken from the
// same picture file. The layout tests build a picture from a case, measure it, export it and hand
// the image read back to expectDots. The target tests share one small measured picture and try a
// target that exists, disks that take nothing and a picture changed after its measuring. The last
// test runs the command-line tool as a process and looks at exit codes, error text and image.
struct ExportCase {
    const char* name;
    std::uint8_t rowBytes;
    char orientation;
    std::int64_t dataBytes;
    std::int64_t rowDots;
    int scale;
};

// GoogleTest finds this by argument-dependent lookup and prints it with a failed case. The int{}
// keeps rowBytes from being printed as a character.
void PrintTo(const ExportCase& c, std::ostream* os) {
    *os << c.name << " rowBytes " << int{c.rowBytes} << " orientation " << c.orientation
        << " scale " << c.scale;
}

// The fixed seed gives a case the same bytes in every run. Stretches of 41 bytes alternate: 0 to
// 40 are random, 41 is 0xFF, 42 to 81 are zero, and from 82 on they are random again.
QString picturePath(const FixtureFolder& folder, const ExportCase& c) {
    std::mt19937 random(99);
    QByteArray data(c.dataBytes, '\0');
    for (qsizetype i = 0; i < data.size(); ++i) {
        if ((i / 41) % 2 == 0) {
            data[i] = static_cast<char>(random() & 0xFF);
        } else if (i % 41 == 0) {
            data[i] = '\xFF';  // a full byte: a run that crosses bytes
        }
    }
    // The picture ends at its last inked row, so this dot fixes the row count: 16 * 50 - 3 bytes
    // at 16 a row still give 50 rows.
    data[data.size() - 1] = '\x01';
    return folder.write(QString::fromLatin1(c.name),
                        GraphicBytes::header(c.rowBytes, c.orientation) + data);
}

/// Where `image` is dark, in the picture's dots: each pixel block of `scale` must be one.
void expectDots(const QImage& image, const std::set<Dot>& expected, std::int64_t width,
                std::int64_t height, int scale) {
    // The loops below run over the image's own size, so an image cut short would pass them; the
    // size has to be checked first.
    ASSERT_EQ(image.width(), width * scale);
    ASSERT_EQ(image.height(), height * scale);
    std::int64_t wrong = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Alpha counts as well: a fully transparent pixel stored with black as its colour has
            // a gray value of 0 and must still pass as light.
            const bool dark = qAlpha(pixel) > 127 && qGray(pixel) < 128;
            // Integer division leads a pixel back to its dot: at scale 3 the pixels 0 to 2 belong
            // to dot 0, 3 to 5 to dot 1.
            if (dark != expected.contains({x / scale, y / scale})) {
                if (++wrong < 5) {
                    ADD_FAILURE() << "pixel " << x << "," << y << (dark ? " dark" : " light");
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

class PictureExportLayout : public testing::TestWithParam<ExportCase> {};

TEST_P(PictureExportLayout, APngReadBackByQtShowsTheDotsAtOneBitAPixel) {
    const ExportCase& c = GetParam();
    FixtureFolder folder;
    const QString path = picturePath(folder, c);
    auto picture = PictureDots::measure(PictureFile::fromPath(path));
    ASSERT_TRUE(picture);
    const QString target = folder.filePath(QStringLiteral("bild.png"));
    ASSERT_TRUE(PictureExport::save(picture.value(), PictureExport::Format::Png, c.scale,
                                    QFile::encodeName(target), false));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The bit depth is byte 24 of a PNG: 8 bytes of signature, 8 of the first chunk's length and
    // type, and 8 of width and height come before it.
    ASSERT_GT(bytes.size(), 26);
    EXPECT_EQ(bytes[24], 1) << "bit depth";
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "png");
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    expectDots(image, ReferenceDots::of(path, QString::fromLatin1(c.name), c.rowDots),
               picture.value().width(), picture.value().height(), c.scale);
}

TEST_P(PictureExportLayout, AnSvgRenderedByRsvgShowsTheDotsInOnePath) {
    const ExportCase& c = GetParam();
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (rsvg.isEmpty()) {
        GTEST_SKIP() << "rsvg-convert is not installed";
    }
    FixtureFolder folder;
    const QString path = picturePath(folder, c);
    auto picture = PictureDots::measure(PictureFile::fromPath(path));
    ASSERT_TRUE(picture);
    const QString target = folder.filePath(QStringLiteral("bild.svg"));
    // The SVG is saved at scale 1 whatever the case says; rsvg-convert enlarges it by c.scale
    // below, so the same pixel check applies.
    ASSERT_TRUE(PictureExport::save(picture.value(), PictureExport::Format::Svg, 1,
                                    QFile::encodeName(target), false));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count("<path"), 1);

    const QString rendered = folder.filePath(QStringLiteral("gerendert.png"));
    QProcess process;
    process.start(rsvg, {QStringLiteral("-z"), QString::number(c.scale), QStringLiteral("-o"),
                         rendered, target});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QImage image(rendered);
    ASSERT_FALSE(image.isNull());
    expectDots(image, ReferenceDots::of(path, QString::fromLatin1(c.name), c.rowDots),
               picture.value().width(), picture.value().height(), c.scale);
}

// With 'H' the rows run down: 16 * 50 bytes give 128 x 50 pixels. The other letters here turn the
// picture: 'Q' with 797 bytes gives 50 x 128 dots, which are 100 x 256 pixels at scale 2. Row
// bytes of 0 put all 300 bytes into one row of 2400 dots.
INSTANTIATE_TEST_SUITE_P(, PictureExportLayout,
                         testing::Values(ExportCase{"p.dov", 16, 'H', 16 * 50, 128, 1},
                                         ExportCase{"p.arb", 16, 'Q', 16 * 50 - 3, 128, 2},
                                         ExportCase{"p.sty", 1, 'H', 200, 8, 3},
                                         ExportCase{"p.kif", 16, 'v', 16 * 20 + 5, 128, 1},
                                         ExportCase{"p.sty", 255, 'H', 255 * 10 + 7, 2040, 1},
                                         ExportCase{"p.kif", 255, 'z', 255 * 6 + 7, 2040, 2},
                                         ExportCase{"p.sty", 0, 'H', 300, 2400, 1}));

class PictureExportTarget : public testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests may dereference
    // picture without a check.
    void SetUp() override {
        // The 64 data bytes are four rows of 128 dots. 0xF0 inks the first four dots of the top
        // row, and 0x01 the last dot of the bottom row, which keeps all four rows.
        picturePath = folder.write(
            QStringLiteral("bild.dov"),
            GraphicBytes::header(16) + GraphicBytes::data(16 * 4, {{0, 0xF0}, {63, 0x01}}));
        auto measured = PictureDots::measure(PictureFile::fromPath(picturePath));
        ASSERT_TRUE(measured);
        picture.emplace(std::move(measured.value()));
    }

    FixtureFolder folder;
    QString picturePath;
    std::optional<PictureDots> picture;
};

TEST_F(PictureExportTarget, AFileThatIsThereIsReplacedOnlyWhenAsked) {
    // The old content is no image, so the last check can tell that the forced save really replaced
    // it.
    const QString target = folder.write(QStringLiteral("alt.png"), "alt");
    for (const auto format : {PictureExport::Format::Png, PictureExport::Format::Svg}) {
        auto kept = PictureExport::save(*picture, format, 1, QFile::encodeName(target), false);
        ASSERT_FALSE(kept);
        EXPECT_EQ(kept.error().kind, ExportProblem::Kind::Exists);
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "alt");
        EXPECT_EQ(ExportMessages::message(kept.error(), target, picturePath),
                  QStringLiteral("Die Datei „%1“ ist schon vorhanden und bleibt, wie sie ist. Es "
                                 "wurde nichts gespeichert.")
                      .arg(target));
    }
    ASSERT_TRUE(PictureExport::save(*picture, PictureExport::Format::Png, 1,
                                    QFile::encodeName(target), true));
    EXPECT_FALSE(QImage(target).isNull());
}

/// The folders' entries, to show that a failed save leaves nothing.
QStringList entries(const QString& path) {
    // Hidden and system entries are listed too, so a leftover file with a leading dot would show.
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot);
}

TEST_F(PictureExportTarget, AReadOnlyFolderGivesItsMessageAndKeepsNothing) {
    SmallFileSystem disk;
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.whyNot().toStdString();
    }
    // A read-only mount stops root as well, whom the folder's permission bits would not.
    ASSERT_EQ(::mount(nullptr, QFile::encodeName(disk.path()).constData(), nullptr,
                      MS_REMOUNT | MS_RDONLY, nullptr),
              0);
    const QString target = disk.path() + QStringLiteral("/bild.png");
    // The result is only kept here and checked once the disk is writable again: a failing ASSERT
    // returns at once and would leave it read-only.
    auto saved = PictureExport::save(*picture, PictureExport::Format::Png, 1,
                                     QFile::encodeName(target), false);
    ::mount(nullptr, QFile::encodeName(disk.path()).constData(), nullptr, MS_REMOUNT, nullptr);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, ExportProblem::Kind::Write);
    EXPECT_EQ(ExportMessages::message(saved.error(), target, picturePath),
              QStringLiteral("In den Ordner „%1“ kann nicht geschrieben werden. Der Datenträger "
                             "ist schreibgeschützt. Es wurde nichts gespeichert.")
                  .arg(disk.path()));
    EXPECT_EQ(entries(disk.path()), QStringList());
}

TEST_F(PictureExportTarget, AFullDiskGivesItsMessageAndKeepsNothing) {
    SmallFileSystem disk;
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.whyNot().toStdString();
    }
    ASSERT_TRUE(disk.fill());
    const QString target = disk.path() + QStringLiteral("/bild.svg");
    auto saved = PictureExport::save(*picture, PictureExport::Format::Svg, 1,
                                     QFile::encodeName(target), false);
    ASSERT_FALSE(saved);
    EXPECT_EQ(ExportMessages::message(saved.error(), target, picturePath),
              QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden. Auf dem Datenträger "
                             "ist kein Platz mehr. Es wurde nichts gespeichert.")
                  .arg(target));
    // The entry voll comes from fill(); nothing of bild.svg may stand beside it.
    EXPECT_EQ(entries(disk.path()), QStringList{QStringLiteral("voll")});
}

TEST_F(PictureExportTarget, APictureChangedSinceItWasMeasuredIsNotWritten) {
    // Same path, other content: the 64 data bytes measured in SetUp become 200, so *picture no
    // longer fits the file.
    folder.write(QStringLiteral("bild.dov"), GraphicBytes::header(16) + QByteArray(200, '\x55'));
    const QString target = folder.filePath(QStringLiteral("neu.png"));
    auto saved = PictureExport::save(*picture, PictureExport::Format::Png, 1,
                                     QFile::encodeName(target), false);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, ExportProblem::Kind::Changed);
    EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("bild.dov")});
}

// The command-line tool writes the same whole picture, and keeps a file that is there.
TEST(Tg2PngWholePicture, WritesEveryDotAndReplacesOnlyWithForce) {
    // 255 * 9 + 11 bytes are ten rows, the last with only 11 bytes. Turned and at scale 2, 10 x
    // 2040 dots become 20 x 4080 pixels.
    const ExportCase c{"p.kif", 255, 'V', 255 * 9 + 11, 2040, 2};
    FixtureFolder folder;
    const QString path = picturePath(folder, c);
    const QString target = folder.write(QStringLiteral("ganz.png"), "alt");
    const QString tool = QStringLiteral(BB_BINARY_DIR "/bb-tg2png");
    auto run = [&](const QStringList& arguments) {
        QProcess process;
        process.start(tool, arguments);
        // An ASSERT returns without a value and would not compile in a lambda that returns a pair,
        // hence EXPECT.
        EXPECT_TRUE(process.waitForFinished(60000));
        return std::make_pair(process.exitCode(),
                              QString::fromLocal8Bit(process.readAllStandardError()));
    };
    const auto [keptCode, keptError] =
        run({QStringLiteral("--ganzes-bild"), QStringLiteral("--massstab"), QStringLiteral("2"),
             path, target});
    EXPECT_EQ(keptCode, 1);
    EXPECT_TRUE(keptError.contains(QStringLiteral("ist schon vorhanden und bleibt, wie sie ist")))
        << keptError.toStdString();
    const auto [code, error] = run({QStringLiteral("-g"), QStringLiteral("--massstab"),
                                    QStringLiteral("2"), QStringLiteral("--force"), path, target});
    ASSERT_EQ(code, 0) << error.toStdString();
    auto picture = PictureDots::measure(PictureFile::fromPath(path));
    ASSERT_TRUE(picture);
    expectDots(QImage(target), ReferenceDots::of(path, QString::fromLatin1(c.name), c.rowDots),
               picture.value().width(), picture.value().height(), 2);

    // A scale of 0 ends with code 2, apart from the 1 of a target that was kept, and no file may
    // appear.
    const auto [badCode, badError] =
        run({QStringLiteral("-g"), QStringLiteral("--massstab"), QStringLiteral("0"), path,
             folder.filePath(QStringLiteral("x.png"))});
    EXPECT_EQ(badCode, 2);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("x.png"))));
}

}  // namespace
