/*
 * Tests a converter that turns PBM bitmaps into text graphics, working outwards from parsing to
 * whole programs. Parameter tables feed most checks. The round trip builds a file from a marked
 * picture, reads its header and records back, lets the preview draw it on a recording surface and
 * turns the recorded dots into cells again, so writer, reader and preview must agree. Cell sets
 * are the common currency for comparing pictures. Later tests start the built tools in temporary
 * folders and check exit codes, messages and the files present afterwards; the last ones run over
 * the bundled samples and their source bitmaps.
 */
#include "format/graphicrecord.h"
#include "format/headerrecord.h"
#include "format/readloop.h"
#include "format/textgraphicfile.h"
#include "messages/filemessages.h"
#include "messages/previewmessages.h"
#include "pbmimage.h"
#include "preview/preview.h"
#include "support/fixturefolder.h"
#include "support/recordingpicturesurface.h"
#include "textgraphicwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

#include "preview/windowmeasures.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using testcases::PrintTo;

using Cell = std::pair<int, int>;  // (x, y), y downwards

/// The inked cells of a picture, moved so that the smallest x and y are 0.
std::set<Cell> normalised(const std::set<Cell>& cells) {
    // With no cells, begin() below would have nothing to point at, so an empty picture is returned
    // as it is.
    if (cells.empty()) {
        return cells;
    }
    int minX = cells.begin()->first;
    // The set is ordered by x first, so its first cell already holds the smallest x, but a smaller
    // y may sit in a later column. That is why the whole set is scanned.
    int minY = cells.begin()->second;
    for (const auto& [x, y] : cells) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
    }
    std::set<Cell> moved;
    for (const auto& [x, y] : cells) {
        moved.insert({x - minX, y - minY});
    }
    return moved;
}

// Turns a bitmap into the set form used for comparison. Blank borders leave no trace in the set,
// so tests that care about the size check width and height separately.
std::set<Cell> cellsOf(const PbmImage& picture) {
    std::set<Cell> cells;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.dot(x, y)) {
                cells.insert({x, y});
            }
        }
    }
    return cells;
}

/// What the screen shows of a picture turned a quarter turn anticlockwise: its top row becomes
/// the left column, read from the bottom up.
std::set<Cell> turnedAnticlockwise(const PbmImage& picture) {
    std::set<Cell> cells;
    for (const auto& [x, y] : cellsOf(picture)) {
        // The top row, y = 0, lands in column 0. In a picture 3 wide, (0, 0) goes to (0, 2) and
        // (2, 0) to (0, 0), so the old left end of a row is now at the bottom.
        cells.insert({y, picture.width() - 1 - x});
    }
    return cells;
}

/// A picture that ink touches on all four sides, with marks that tell every turn and mirror
/// apart: a frame, a filled corner block at the top left, a diagonal and a dot near the bottom.
PbmImage testPicture(int width, int height) {
    // Ink on all four sides matters because the round trip compares cells after normalised(): a
    // blank border would be lost there, and a picture shifted by a whole row or column could pass.
    PbmImage picture(width, height);
    for (int x = 0; x < width; ++x) {
        picture.setDot(x, 0);
        picture.setDot(x, height - 1);
    }
    for (int y = 0; y < height; ++y) {
        picture.setDot(0, y);
        picture.setDot(width - 1, y);
    }
    // The block covers columns 1 to 5 and rows 1 to 3 just inside the frame. The limits shrink it
    // for small pictures, so a picture 3 high gets rows 1 and 2 and no dot falls outside.
    for (int y = 1; y < std::min(4, height); ++y) {
        for (int x = 1; x < std::min(6, width); ++x) {
            picture.setDot(x, y);
        }
    }
    for (int i = 0; i < std::min(width, height); ++i) {
        picture.setDot(i, i);
    }
    // Below 3 in either direction the subtraction would give a negative coordinate, and some cases
    // use pictures just 2 high.
    if (width >= 3 && height >= 3) {
        picture.setDot(width - 3, height - 3);
    }
    return picture;
}

std::set<Cell> fromRows(const std::vector<std::string>& rows) {
    std::set<Cell> cells;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            if (rows[y][x] == '#') {
                cells.insert({static_cast<int>(x), static_cast<int>(y)});
            }
        }
    }
    return cells;
}

// --- Reading bitmaps --------------------------------------------------------------------------

struct PbmCase {
    const char* name;
    // Held as a QByteArray with its own length, so that raw cases may contain zero bytes.
    QByteArray bytes;
    // Zero can serve as the failure mark because a picture of width 0 is itself refused, as the
    // case widthZero shows; no readable picture needs the value.
    int width;  // 0: the read is to fail
    std::vector<std::string> rows;
    // A part of the expected German message, not the whole of it, so the wording around it may
    // change. Successful cases leave it empty and it is not looked at.
    const char* error;
};

class PbmParsing : public testing::TestWithParam<PbmCase> {};

TEST_P(PbmParsing, readsThePictureOrSaysWhyNot) {
    const PbmCase& c = GetParam();
    const PbmReadResult result = PbmImage::parse(c.bytes);
    // A refused read must leave the image unset and give a reason; a successful one, further down,
    // must leave the error empty. The two results are never to appear together.
    if (c.width == 0) {
        ASSERT_FALSE(result.image.has_value());
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.error)))
            << result.error.toStdString();
        return;
    }
    // Stops the test here if there is no picture, because the lines below dereference the
    // optional.
    ASSERT_TRUE(result.image.has_value()) << result.error.toStdString();
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_EQ(result.image->width(), c.width);
    EXPECT_EQ(result.image->height(), static_cast<int>(c.rows.size()));
    EXPECT_EQ(cellsOf(*result.image), fromRows(c.rows));
}

QByteArray raw(const char* head, std::initializer_list<unsigned char> data) {
    // This constructor stops at the first zero byte, so the head must be plain text. The picture
    // bytes are appended one at a time because they may be zero.
    QByteArray bytes(head);
    for (unsigned char byte : data) {
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

// For rawRowsPaddedToBytes, the first row 10000001 01111111 gives ten dots, 10000001 and 01, hence
// "#......#.#"; the six ones left over are padding and must not show. In rawTruncated, 9 dots need
// 2 bytes a row, so 3 rows need 6 bytes; with 3 present, the data break off within row 2, which is
// the row the message must name.
INSTANTIATE_TEST_SUITE_P(
    Bitmaps, PbmParsing,
    testing::Values(
        PbmCase{"plainOneRowPerLine", "P1\n3 2\n1 0 1\n0 1 0\n", 3, {"#.#", ".#."}, ""},
        PbmCase{"plainDigitsWithoutBlanks", "P1 4 2 10010110", 4, {"#..#", ".##."}, ""},
        PbmCase{"plainCommentsEverywhere",
                "P1# made by hand\n# width\n2 # the height follows\n2\n1#a\n0\r\n0 1 # end",
                2,
                {"#.", ".#"},
                ""},
        PbmCase{"plainTabsAndFormFeeds", "P1\t2\f1\v\r\n10", 2, {"#."}, ""},
        PbmCase{"plainIgnoresWhatFollows", "P1 2 1 01 garbage", 2, {".#"}, ""},
        // Ten dots need two bytes a row; the padding bits are not picture.
        PbmCase{"rawRowsPaddedToBytes",
                raw("P4\n10 2\n", {0b10000001, 0b01111111, 0b00000000, 0b11000000}),
                10,
                {"#......#.#", "........##"},
                ""},
        // After the one blank behind the height, blanks and "#" are picture bytes.
        PbmCase{"rawDataMayStartWithBlankOrHash",
                raw("P4 # c\n8 2\n", {0x20, 0x23}),
                8,
                {"..#.....", "..#...##"},
                ""},
        PbmCase{"badMagic", "P2\n2 2\n0 1 2 3\n", 0, {}, "kein PBM-Bild"},
        PbmCase{"rawGreyMagic", raw("P5\n1 1\n255\n", {0}), 0, {}, "„P1“ oder „P4“"},
        PbmCase{"emptyFile", "", 0, {}, "kein PBM-Bild"},
        PbmCase{"magicRunsOn", "P14 1\n0\n", 0, {}, "kein Leerraum"},
        PbmCase{"widthZero", "P1\n0 3\n", 0, {}, "Breite ist 0"},
        PbmCase{"heightZero", "P4\n8 0\n", 0, {}, "Höhe ist 0"},
        PbmCase{"heightMissing", "P1\n5\n", 0, {}, "bevor die Höhe"},
        PbmCase{"sizeNotANumber", "P1\nzwei 2\n", 0, {}, "keine Zahl"},
        PbmCase{"widthTooLarge", "P1\n70000 1\n", 0, {}, "größer als 65535"},
        PbmCase{"plainTruncated", "P1\n3 2\n1 0 1\n0", 0, {}, "Zeile 2 von 2 ab"},
        PbmCase{"plainOtherDigit", "P1\n2 1\n1 2\n", 0, {}, "Zeichen „2“"},
        PbmCase{"rawTruncated", raw("P4\n9 3\n", {0xFF, 0x80, 0x00}), 0, {}, "Zeile 2 von 3 ab"},
        PbmCase{"rawWithoutBlankBeforeData", "P4\n8 1", 0, {}, "Leerraum vor den Bilddaten"}));

TEST(PbmImageTest, plainFormReadsBackToTheSamePicture) {
    // The height of 4 keeps the picture small, while 75 digits cannot fit in 70 characters, so the
    // writer has to break each row and the reader has to join it again.
    const PbmImage picture = testPicture(75, 4);  // rows longer than one 70-character line
    const QByteArray text = picture.toPlainPbm();
    for (const QByteArray& line : text.split('\n')) {
        EXPECT_LE(line.size(), 70);
    }
    const PbmReadResult back = PbmImage::parse(text);
    ASSERT_TRUE(back.image.has_value()) << back.error.toStdString();
    // Compares whole images, so size and dots must both survive the way through text.
    EXPECT_EQ(*back.image, picture);
}

TEST(PbmImageTest, clockwiseTurnPutsTheLeftColumnOnTop) {
    // ##.      .#
    // ...  ->  .#
    //          #.
    PbmImage picture(3, 2);
    picture.setDot(0, 0);
    picture.setDot(1, 0);
    const PbmImage turned = picture.rotatedClockwise();
    EXPECT_EQ(turned.width(), 2);
    EXPECT_EQ(turned.height(), 3);
    // A dot at (x, y) moves to (height - 1 - y, x). With height 2, (0, 0) goes to (1, 0) and (1,
    // 0) to (1, 1), so the right column has ink in its first two rows and the third row stays
    // empty.
    EXPECT_EQ(cellsOf(turned), fromRows({".#", ".#", ".."}));
}

// --- Round trip through the viewer ------------------------------------------------------------

struct RoundTripCase {
    const char* name;
    // Used both as the writer's kind and as the file extension. Case matters: "sty" packs its rows
    // tightly, while "STY" is stored in full records of 16 bytes.
    const char* kind;
    // 'H' is drawn upright; the other letters in the table are drawn turned by a quarter, the
    // small 'h' among them.
    char orientation;
    // Asks the writer to turn the picture beforehand, so that the viewer's own quarter turn brings
    // it upright again. It goes with a turned orientation; the writer refuses it together with
    // 'H'.
    bool uprightOnScreen;
    int width;
    int height;
    // Without a value the writer picks the number itself: 16 for the record kinds, and for small
    // "sty" and "kif" as many bytes as the dots need, so 21 dots take 3.
    std::optional<int> rowBytes;
    // This can differ from the stored length: with 3 asked for, a "dov" file says 3 in its header
    // but still gives each row a full 16-byte record.
    int expectedRowBytes;  // header byte 1
    int storedRowBytes;    // bytes of one picture row in the file
};

// Each case goes from picture to file to drawn dots and back to cells, so a mistake in any one of
// the stages shows as a difference in the final sets.
class RoundTrip : public testing::TestWithParam<RoundTripCase> {};

/// The cells the preview drew, on the screen's grid: one cell per pair of dots.
std::set<Cell> screenCells(const std::vector<RecordingPictureSurface::Dot>& dots, bool upright,
                           std::int64_t baseline) {
    // Undoes the preview's geometry. Upright, dot 0 of row 0 is expected at x = 435, y = 190: the
    // row offset is 40, giving row 0, and the position is 135, giving byte column 1, bit 1 and so
    // dot 0.
    std::set<Cell> cells;
    std::size_t firsts = 0;
    for (const auto& [x, y] : dots) {
        // Every inked bit is drawn twice, 7 twips apart across the row; the row offsets are
        // multiples of 20.
        const std::int64_t rowOffset = upright ? y - 150 : x - 400;
        // Keeps one dot of each pair. The partner lies 7 twips off across the row, so its offset
        // leaves a remainder when divided by 20 and it is skipped; the counts after the loop make
        // up for that.
        if (rowOffset % 20 != 0) {
            continue;
        }
        ++firsts;
        // In the turned view a row runs up the screen, so the distance is taken from the baseline
        // downwards in y, and a larger position means a higher dot.
        const std::int64_t pos = upright ? x - 300 : baseline - y;
        // Bits count from 1 to 8 within a byte column. Taking 15 off first keeps bit 8 in its own
        // byte: position 240 gives column 1, bit 8, which is dot 7, and position 255 gives column
        // 2, bit 1, which is dot 8.
        const std::int64_t byteColumn = (pos - 15) / 120;
        const std::int64_t bit = (pos - 120 * byteColumn) / 15;
        // The divisions above round off, so a dot slightly off the 15-twip grid would otherwise be
        // taken for its neighbour. Rebuilding the position exposes it.
        EXPECT_EQ(15 * bit + 120 * byteColumn, pos);
        const int dot = static_cast<int>(8 * (byteColumn - 1) + (bit - 1));
        const int row = static_cast<int>((rowOffset - 40) / 20);
        // Turned, the row becomes the column and the dot number counts upwards, hence the minus
        // sign. The negative y values are harmless because both sides are normalised before they
        // are compared.
        cells.insert(upright ? Cell{dot, row} : Cell{row, -dot});
    }
    // The function returns a value, so it has to use EXPECT checks; an ASSERT would need a void
    // function. The set drops duplicates silently, which is why its size is compared with the
    // number of first dots.
    EXPECT_EQ(firsts * 2, dots.size()) << "every inked bit is drawn as a pair of dots";
    EXPECT_EQ(firsts, cells.size()) << "no cell is drawn twice";
    return cells;
}

TEST_P(RoundTrip, previewShowsThePicture) {
    const RoundTripCase& c = GetParam();
    const PbmImage picture = testPicture(c.width, c.height);
    TextGraphicWriter::Options options;
    // Options are taken from the table one by one, while title and stamp are fixed. The title has
    // a letter and a sign beyond ASCII, so the code page conversion is tested on the way through.
    options.kind = QString::fromLatin1(c.kind);
    options.orientation = static_cast<std::uint8_t>(c.orientation);
    options.uprightOnScreen = c.uprightOnScreen;
    options.rowBytes = c.rowBytes;
    options.title = QStringLiteral("Bär 5€");
    options.stamp = {0x22, 0x12, 0x26};
    const TextGraphicWriter::Result graphic = TextGraphicWriter::build(picture, options);
    ASSERT_TRUE(graphic.ok()) << graphic.error.toStdString();

    // A picture turned beforehand is stored with its columns as rows. For "sty" with 20 by 12
    // dots, that makes 20 rows of 2 bytes.
    const int storedRows = c.uprightOnScreen ? c.width : c.height;
    const int dataBytes = storedRows * c.storedRowBytes;
    // A header of 16 bytes comes first and the picture data are filled up to whole records of 16.
    // The 40 bytes of that "sty" case become 48, and the file has 64 bytes.
    EXPECT_EQ(graphic.bytes.size(), 16 + (dataBytes + 15) / 16 * 16);

    FixtureFolder folder;
    const QString name = QStringLiteral("bild.") + QString::fromLatin1(c.kind);
    const QString path = folder.write(name, graphic.bytes);

    // The header as the reader takes it.
    TextGraphicFile file;
    const auto opened = file.open(QFile::encodeName(path));
    ASSERT_TRUE(opened) << FileMessages::message(opened.error(), path).toStdString();
    // Record numbers start at 1, and the first record is the header.
    const HeaderRecord header = HeaderRecord::fromRecord(file.get(1));
    EXPECT_EQ(header.rowBytes, c.expectedRowBytes);
    EXPECT_EQ(header.orientation, static_cast<std::uint8_t>(c.orientation));
    // The title field is 8 characters wide and comes back with its padding, so six characters are
    // followed by two blanks.
    EXPECT_EQ(header.titleText(), QStringLiteral("Bär 5€  "));
    EXPECT_EQ(header.stamp, (std::array<std::uint8_t, 3>{0x22, 0x12, 0x26}));
    // Turning a picture does not change how much ink it has, so one count fits all cases. It also
    // shows that bits added as padding at row ends and after the data are zero.
    std::int64_t inkedBits = 0;
    ReadLoop::run(file, [&](std::int64_t, const GraphicRecord& record) {
        for (const std::uint8_t byte : record.bytes) {
            inkedBits += std::popcount(byte);
        }
    });
    EXPECT_EQ(inkedBits, static_cast<std::int64_t>(cellsOf(picture).size()));

    // The dots as the preview draws them.
    RecordingPictureSurface ausgabe;
    RecordingPictureSurface bild1;
    // The first surface receives the dots of the picture, the second the caption line. Both are
    // recorders, so the test can examine what was drawn without a window.
    const PreviewResult preview = Preview::run({folder.path(), name, {}, {}}, 0, ausgabe, bild1);
    // The message dereferences the problem, which is sound here because the text after an
    // assertion is evaluated just when the assertion fails, and then a problem is present.
    ASSERT_FALSE(preview.problem)
        << PreviewMessages::message(*preview.problem, preview.picture.selectedPath).toStdString();
    ASSERT_FALSE(bild1.lines().empty());
    // The caption joins the orientation letter, a blank, the padded title and the stamp. Of the
    // five blanks before the date, two belong to the 8-character title.
    EXPECT_EQ(bild1.lines().front(),
              QString(QChar::fromLatin1(c.orientation)) + " Bär 5€     22.12.26.");

    // The comparison is case-sensitive, so the small 'h' of styTurnedShownUpright is expected to
    // be drawn turned.
    const bool upright = c.orientation == 'H';
    // Small "sty" and "kif" start from a different baseline when turned, 2700 instead of 2200. For
    // upright pictures the baseline is not used, so the capital "STY" case does not depend on this
    // choice.
    const bool flowing =
        QString::fromLatin1(c.kind) == "sty" || QString::fromLatin1(c.kind) == "kif";
    const std::set<Cell> shown = screenCells(ausgabe.dots(), upright, flowing ? 2700 : 2200);
    // Three situations meet here. An upright graphic and one turned beforehand both look like the
    // source picture; a turned graphic stored as it is appears lying on its side, turned
    // anticlockwise.
    const std::set<Cell> expected =
        upright || c.uprightOnScreen ? cellsOf(picture) : turnedAnticlockwise(picture);
    EXPECT_EQ(normalised(shown), normalised(expected));
}

// In kifUprightWiderThanRecord, 150 dots would need 19 bytes, but 25 are asked for and must be
// used. Six rows make 150 bytes, filled up to 160, and the file has 176 with its header.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RoundTrip,
    testing::Values(
        RoundTripCase{"dovUpright", "dov", 'H', false, 20, 12, std::nullopt, 16, 16},
        RoundTripCase{"arbTurnedShownUpright", "arb", 'Q', true, 20, 12, std::nullopt, 16, 16},
        RoundTripCase{"kleTurnedLying", "kle", 'Q', false, 20, 12, std::nullopt, 16, 16},
        // Capitals are read record by record, so the full 128 dots fit.
        RoundTripCase{"capitalStyUprightFullWidth", "STY", 'H', false, 128, 5, std::nullopt, 16,
                      16},
        RoundTripCase{"dovRowBytesOnlyInHeader", "dov", 'H', false, 20, 12, 3, 3, 16},
        // 21 dots take 3 bytes; rows of 3 bytes run across the 16-byte records.
        RoundTripCase{"styUprightOddWidth", "sty", 'H', false, 21, 12, std::nullopt, 3, 3},
        RoundTripCase{"styTurnedShownUpright", "sty", 'h', true, 20, 12, std::nullopt, 2, 2},
        RoundTripCase{"kifUprightWiderThanRecord", "kif", 'H', false, 150, 6, 25, 25, 25},
        RoundTripCase{"kifTurnedLying", "kif", 'Q', false, 30, 9, std::nullopt, 4, 4}));

// --- Refusals ---------------------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    const char* kind;
    int width;
    int height;
    // Stands for any stored letter, but uprightOnScreen is refused with 'H', so the two fields
    // have to be chosen together.
    char orientation;
    bool uprightOnScreen;
    std::optional<int> rowBytes;
    const char* title;
    const char* error;  // empty: the picture is accepted
};

// The table puts accepted sizes next to refused ones, 128 beside 129 and 2040 beside 2041, so a
// limit that moves by one is noticed from either side.
class WriterRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(WriterRefusals, refusesWhatTheViewerCannotShow) {
    const RefusalCase& c = GetParam();
    TextGraphicWriter::Options options;
    options.kind = QString::fromLatin1(c.kind);
    options.orientation = static_cast<std::uint8_t>(c.orientation);
    options.uprightOnScreen = c.uprightOnScreen;
    options.rowBytes = c.rowBytes;
    options.title = QString::fromUtf8(c.title);
    const TextGraphicWriter::Result result =
        TextGraphicWriter::build(testPicture(c.width, c.height), options);
    if (*c.error == '\0') {
        EXPECT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_FALSE(result.bytes.isEmpty());
        return;
    }
    // A refusal must leave no bytes at all, so a caller cannot write half a graphic by mistake,
    // and it must carry the reason.
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.bytes.isEmpty());
    EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.error))) << result.error.toStdString();
}

// The limits follow from the row length. A record of 16 bytes holds 128 dots. Row bytes go up to
// 255, so a "kif" row ends at 255 × 8 = 2040 dots, and 2041 would need 256 bytes. For
// arbTurnedTallTooWide, 10 by 129 dots, the height counts, because the picture is turned before it
// is stored.
INSTANTIATE_TEST_SUITE_P(
    Options, WriterRefusals,
    testing::Values(
        RefusalCase{"dov128Fits", "dov", 128, 3, 'H', false, std::nullopt, "", ""},
        RefusalCase{"dov129TooWide", "dov", 129, 3, 'H', false, std::nullopt, "",
                    "129 Punkte breit"},
        RefusalCase{"kle129TooWide", "kle", 129, 3, 'Q', false, std::nullopt, "", "nur 128"},
        RefusalCase{"capitalSty129TooWide", "STY", 129, 3, 'H', false, std::nullopt, "",
                    "129 Punkte breit"},
        RefusalCase{"flowingSty129Fits", "sty", 129, 3, 'H', false, std::nullopt, "", ""},
        // Turned back for the screen, the picture's height becomes the row width.
        RefusalCase{"arbTurnedTallTooWide", "arb", 10, 129, 'Q', true, std::nullopt, "",
                    "seine Höhe wird so zur Zeilenbreite"},
        RefusalCase{"kif2040Fits", "kif", 2040, 2, 'H', false, std::nullopt, "", ""},
        RefusalCase{"kif2041TooWide", "kif", 2041, 2, 'H', false, std::nullopt, "",
                    "höchstens 255 Bytes"},
        RefusalCase{"flowingRowBytesTooFew", "kif", 21, 2, 'H', false, 2, "", "braucht 3 Bytes"},
        RefusalCase{"rowBytesZero", "dov", 8, 2, 'H', false, 0, "", "zwischen 1 und 255"},
        RefusalCase{"rowBytes256", "sty", 8, 2, 'H', false, 256, "", "zwischen 1 und 255"},
        RefusalCase{"titleNineCharacters", "dov", 8, 2, 'H', false, std::nullopt, "Neun Zchn",
                    "höchstens 8"},
        RefusalCase{"titleOutsideCodePage", "dov", 8, 2, 'H', false, std::nullopt, "Ωmega", "„Ω“"},
        RefusalCase{"unknownKind", "pbm", 8, 2, 'H', false, std::nullopt, "", "unbekannt"},
        RefusalCase{"uprightOnScreenNeedsTurned", "dov", 8, 2, 'H', true, std::nullopt, "",
                    "Lage „H“"}));

struct StampCase {
    const char* name;
    const char* text;
    // Without a value the text must be refused. This differs from three zero bytes, which
    // "00.00.00" gives as a valid stamp.
    std::optional<std::array<std::uint8_t, 3>> stamp;
};

class StampParsing : public testing::TestWithParam<StampCase> {};

TEST_P(StampParsing, packsTwoDigitsPerByte) {
    // Each pair of digits is read as two hexadecimal digits, so "22" becomes 0x22, which is 34,
    // and not the number 22.
    EXPECT_EQ(TextGraphicWriter::parseStamp(QString::fromUtf8(GetParam().text)), GetParam().stamp);
}

// One full stop at the end is allowed, as in the caption of the preview. The case otherDigits
// holds Arabic-Indic digits, which Unicode counts as digits too; the parser must accept ASCII
// digits alone.
INSTANTIATE_TEST_SUITE_P(
    Stamps, StampParsing,
    testing::Values(StampCase{"date", "22.12.26", std::array<std::uint8_t, 3>{0x22, 0x12, 0x26}},
                    StampCase{"trailingFullStop", "01.04.98.",
                              std::array<std::uint8_t, 3>{0x01, 0x04, 0x98}},
                    StampCase{"zeros", "00.00.00", std::array<std::uint8_t, 3>{0, 0, 0}},
                    StampCase{"oneDigitGroups", "1.4.26", std::nullopt},
                    StampCase{"twoGroups", "22.12", std::nullopt},
                    StampCase{"fourGroups", "22.12.26.01", std::nullopt},
                    StampCase{"letters", "ab.12.26", std::nullopt},
                    StampCase{"otherDigits", "٢٢.12.26", std::nullopt},
                    StampCase{"empty", "", std::nullopt}));

// Pins the exact byte layout, which the round trip cannot do: a writer and a reader that agreed on
// a wrong position would still pass there.
TEST(TextGraphicWriterTest, headerHoldsWindows1252BytesInPlace) {
    TextGraphicWriter::Options options;
    options.kind = QStringLiteral("sty");
    options.orientation = 'Q';
    options.title = QStringLiteral("Bär 5€");
    options.stamp = {0x24, 0x12, 0x26};
    // Nine dots are the smallest width that needs a second byte. Dots 0 and 8 are each the
    // leftmost of their byte, so both data bytes come out as 0x80.
    PbmImage picture(9, 1);
    picture.setDot(0, 0);
    picture.setDot(8, 0);
    const TextGraphicWriter::Result result = TextGraphicWriter::build(picture, options);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    // The length of 18 is given because the text contains zero bytes. The split into pieces
    // matters as well: a "B" directly after \x00 would be read as another hexadecimal digit of the
    // escape.
    const QByteArray expected(
        "\x02\x00Q\x00"
        "B\xE4r 5\x80  "
        "\x00\x24\x12\x26"
        "\x80\x80",
        18);
    EXPECT_EQ(result.bytes.left(18), expected);
    EXPECT_EQ(result.bytes.size(), 32);
    // The 2 data bytes are filled up with 14 zeros to a whole record, which brings the file to 32
    // bytes.
    EXPECT_EQ(result.bytes.mid(18), QByteArray(14, '\0'));
}

// --- The command-line tool --------------------------------------------------------------------

const QString kTool = QStringLiteral(BB_BINARY_DIR "/bb-pbm2tg");

struct CliRun {
    // Stays at -1 after a timeout, a failed start or a crash. The expected codes in the table are
    // 0, 1 and 2, so none of these can pass for a proper exit.
    int exitCode = -1;
    QString out;
    QString err;
};

CliRun runTool(const QStringList& arguments, const QString& folder) {
    QProcess process;
    // Runs inside the fixture folder, so a stray file written to a relative path shows up in the
    // later listing.
    process.setWorkingDirectory(folder);
    process.start(kTool, arguments);
    CliRun run;
    // Also false when the program could not be started, not just after 60 seconds; the error
    // string tells which. ADD_FAILURE is used because this function returns a value and FAIL
    // cannot.
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << "bb-pbm2tg did not finish: " << process.errorString().toStdString();
        process.kill();
        // Waits once more after the kill, so the process has ended before the QProcess object is
        // destroyed.
        process.waitForFinished();
        return run;
    }
    // The exit code of a crashed process means nothing, so a crash is mapped to -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty file. Callers that need
    // to tell them apart must check further, as the folder listing in the Cli test does.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Absent demands that no output exists, Unchanged that the earlier content is still there, and
// Converted that the file equals what the library builds from the same picture.
enum class Output { Absent, Unchanged, Converted };

struct CliCase {
    const char* name;
    QStringList arguments;  // "IN" and "OUT" stand for the input and output files
    const char* input;      // file content; nullptr: no input file
    const char* outputName;
    // Puts a file with known content in place before the run, so that a case can show whether it
    // was replaced or kept.
    bool outputExists;
    int exitCode;
    const char* message;  // in stderr (or stdout for the help)
    Output output;
};

class Cli : public testing::TestWithParam<CliCase> {};

TEST_P(Cli, writesOnlyWhatWasAskedFor) {
    const CliCase& c = GetParam();
    // Stops early with the path of the tool; otherwise a tool that was not built would appear as a
    // puzzling timeout or exit code.
    ASSERT_TRUE(QFile::exists(kTool)) << kTool.toStdString();
    FixtureFolder folder;
    const QString input = folder.filePath(QStringLiteral("bild.pbm"));
    if (c.input) {
        folder.write(QStringLiteral("bild.pbm"), c.input);
    }
    const QString output = folder.filePath(QString::fromUtf8(c.outputName));
    const QByteArray old("alte Datei");
    if (c.outputExists) {
        folder.write(QString::fromUtf8(c.outputName), old);
    }
    QStringList arguments;
    for (const QString& argument : c.arguments) {
        // An argument is replaced when it is exactly "IN" or "OUT", never inside a longer one, so
        // options and titles pass through unchanged.
        arguments << (argument == "IN" ? input : argument == "OUT" ? output : argument);
    }

    const CliRun run = runTool(arguments, folder.path());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    // The help text is the one success with a message, and it goes to stdout. In the other cases
    // stderr is searched, and after a success it must be empty in any event.
    const QString& text = c.exitCode == 0 && *c.message != '\0' ? run.out : run.err;
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.message))) << text.toStdString();
    if (c.exitCode != 0) {
        EXPECT_FALSE(run.err.isEmpty());
    } else {
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }

    // Collects the names that may be in the folder after the run; the outcome below adds the
    // output where one is due.
    QStringList expectedFiles;
    if (c.input) {
        expectedFiles << QStringLiteral("bild.pbm");
    }
    switch (c.output) {
        case Output::Absent:
            EXPECT_FALSE(QFile::exists(output));
            break;
        case Output::Unchanged:
            EXPECT_EQ(readAll(output), old);
            expectedFiles << QString::fromUtf8(c.outputName);
            break;
        case Output::Converted: {
            // The expected file is built here with the library. Title and stamp therefore have to
            // match kConvert, and a case marked Converted must use those arguments and have an
            // input.
            const PbmReadResult picture = PbmImage::parse(c.input);
            ASSERT_TRUE(picture.image.has_value());
            TextGraphicWriter::Options options;
            // The kind is the last three letters with their case kept, so "BILD.STY" is built as
            // "STY" with 16-byte rows.
            options.kind = QString::fromUtf8(c.outputName).right(3);
            options.title = QStringLiteral("Bär");
            options.stamp = {0x22, 0x12, 0x26};
            EXPECT_EQ(readAll(output), TextGraphicWriter::build(*picture.image, options).bytes);
            expectedFiles << QString::fromUtf8(c.outputName);
            break;
        }
    }
    // No temporary file is left behind.
    expectedFiles.sort();
    // Hidden files are listed too, since a temporary file may have a name with a leading dot. Both
    // lists go through the same sort, so the order in which the folder is read does not matter.
    QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    EXPECT_EQ(files, expectedFiles);
}

const char* const kSmallPicture = "P1\n# klein\n3 2\n1 0 1\n0 1 0\n";
// Title and stamp are repeated as values in the Converted branch of the test above; change them
// together.
const QStringList kConvert = {"--titel", "Bär", "--stempel", "22.12.26", "IN", "OUT"};

// Puts the extra options in front of the given arguments. The first list is taken by value, so the
// shared kConvert is not altered.
QStringList with(QStringList arguments, const QStringList& more) {
    arguments.append(more);
    return arguments;
}

// Exit code 1 stands for a file or picture that cannot be converted, 2 for a command line that is
// wrong in itself, such as an unknown option or a missing value. badPictureKeepsOutputWithForce
// demands that the old output survives even with --force when the input turns out to be
// unreadable.
INSTANTIATE_TEST_SUITE_P(
    Runs, Cli,
    testing::Values(CliCase{"newFile", kConvert, kSmallPicture, "bild.dov", false, 0, "",
                            Output::Converted},
                    CliCase{"keepsExistingFile", kConvert, kSmallPicture, "bild.dov", true, 1,
                            "schon vorhanden", Output::Unchanged},
                    CliCase{"forceReplaces", with({"--force"}, kConvert), kSmallPicture, "bild.kif",
                            true, 0, "", Output::Converted},
                    CliCase{"capitalExtension", kConvert, kSmallPicture, "BILD.STY", false, 0, "",
                            Output::Converted},
                    CliCase{"badPictureNamesInput", kConvert, "P3\n1 1\n255\n0 0 0\n", "bild.dov",
                            false, 1, "bild.pbm“ ist kein lesbares PBM-Bild", Output::Absent},
                    CliCase{"badPictureKeepsOutputWithForce", with({"--force"}, kConvert), "P1 0 0",
                            "bild.dov", true, 1, "Breite ist 0", Output::Unchanged},
                    CliCase{"missingInput", kConvert, nullptr, "bild.dov", false, 1,
                            "nicht vorhanden", Output::Absent},
                    CliCase{"tooWideForRecordRows", kConvert,
                            "P1 129 1\n"
                            "1111111111111111111111111111111111111111111111111111111111111111\n"
                            "1111111111111111111111111111111111111111111111111111111111111111\n1",
                            "bild.arb", false, 1, "129 Punkte breit", Output::Absent},
                    CliCase{"unknownExtension", kConvert, kSmallPicture, "bild.png", false, 2,
                            "endet nicht auf dov", Output::Absent},
                    CliCase{"badStamp",
                            {"--stempel", "2026-12-22", "IN", "OUT"},
                            kSmallPicture,
                            "bild.dov",
                            false,
                            2,
                            "TT.MM.JJ",
                            Output::Absent},
                    CliCase{"unknownOption", with({"--gross"}, kConvert), kSmallPicture, "bild.dov",
                            false, 2, "„--gross“ ist unbekannt", Output::Absent},
                    CliCase{"missingValue",
                            {"IN", "OUT", "--titel"},
                            kSmallPicture,
                            "bild.dov",
                            false,
                            2,
                            "fehlt ihr Wert",
                            Output::Absent},
                    CliCase{"oneFileOnly",
                            {"IN"},
                            kSmallPicture,
                            "bild.dov",
                            false,
                            2,
                            "Es fehlen Eingabe und Ausgabe",
                            Output::Absent},
                    CliCase{"help",
                            {"--hilfe"},
                            nullptr,
                            "bild.dov",
                            false,
                            0,
                            "Aufruf: bb-pbm2tg",
                            Output::Absent}));

// Every message of the tools that names what the user typed keeps it as typed: a "%1" in a title,
// a value or a path is a letter like any other, never a place for the next figure.
struct ToolMessageCase {
    // One table covers three programs, so each case names its own.
    const char* name;
    const char* program;
    /// "IN" and "OUT" stand for the input and the output file (in a folder named "%1 %2").
    QStringList arguments;
    const char* inputName;
    const char* input;  // nullptr: no input file; kHugeInput: a sparse file above 64 MiB
    const char* outputName;
    /// Written before the run: a file under the output's name ("" for none), or a folder
    /// ("/").
    const char* existing;
    /// The message, "IN" and "OUT" standing for the paths.
    const char* message;
};

// Unlike the Cli test, this one compares longer stretches of the messages, with the full paths
// filled in, and is not concerned with what ends up in the folder.
class ToolMessageText : public testing::TestWithParam<ToolMessageCase> {};

// Stands for an input of more than 64 MiB, made as a sparse file; an array of its own, so that
// no other text shares its address.
const char kHugeInput[] = "sparse";

TEST_P(ToolMessageText, keepsTypedTextsAndNamesAsTheyAre) {
    const ToolMessageCase& c = GetParam();
    const QString program = QStringLiteral(BB_BINARY_DIR "/") + QString::fromUtf8(c.program);
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    FixtureFolder folder;
    // With chained arg() calls Qt replaces the lowest marker still in the text, including one that
    // came in with a value. Filling "„%1“ hat %2" with "%1x" and then 10 would give "„10x“ hat
    // %2". A folder named like this brings such markers into every path.
    const QString place = folder.filePath(QStringLiteral("%1 %2"));
    ASSERT_TRUE(QDir().mkpath(place));
    const QString input = place + u'/' + QString::fromUtf8(c.inputName);
    const QString output = place + u'/' + QString::fromUtf8(c.outputName);
    if (c.input) {
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Compares addresses, not contents, so a case must pass kHugeInput itself to get the large
        // file.
        if (c.input == kHugeInput) {
            // This is 67108865 bytes, one more than 64 MiB, so the limit is tested right at its
            // edge. Resizing sets the length without writing that much content.
            ASSERT_TRUE(file.resize((qint64{64} << 20) + 1));
        } else {
            file.write(c.input);
        }
    }
    // A content of "/" asks for a folder under the output's name, so it cannot also be used as the
    // text of an existing file.
    if (QByteArrayView(c.existing) == "/") {
        ASSERT_TRUE(QDir().mkpath(output));
    } else if (*c.existing != '\0') {
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.existing);
    }
    QStringList arguments;
    for (const QString& argument : c.arguments) {
        arguments << (argument == "IN" ? input : argument == "OUT" ? output : argument);
    }
    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.start(program, arguments);
    ASSERT_TRUE(process.waitForFinished(60000)) << process.errorString().toStdString();
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // Three different programs run here, so a failure of any kind is enough and no particular code
    // is expected.
    EXPECT_NE(process.exitCode(), 0) << err.toStdString();
    QString expected = QString::fromUtf8(c.message);
    // Filled in by plain replacement, since arg() would touch the very markers under test. It
    // replaces each occurrence, so a message in the table may contain the capitals IN and OUT just
    // as placeholders.
    expected.replace(QStringLiteral("IN"), input).replace(QStringLiteral("OUT"), output);
    // A message may go on after the expected part; thumbnailSize uses this and stops before the
    // upper limit.
    EXPECT_TRUE(err.contains(expected))
        << err.toStdString() << "\nlacks: " << expected.toStdString();
}

// One dot more than the 128 that a 16-byte row holds, so it parses as a bitmap and is refused
// later, when the graphic is built. That brings both paths into one message.
const char* const kWidePicture =
    "P1 129 1\n"
    "1111111111111111111111111111111111111111111111111111111111111111\n"
    "1111111111111111111111111111111111111111111111111111111111111111\n1";

// The markers sit in titles, option values and file names, sometimes in reverse order as in
// "%2%1". In titleTooLong the "%1" counts as two plain characters, which makes 10 with the eight
// letters. thumbnailSize has no input file, yet the complaint must be about the size.
INSTANTIATE_TEST_SUITE_P(
    PlaceMarkers, ToolMessageText,
    testing::Values(
        ToolMessageCase{"titleTooLong",
                        "bb-pbm2tg",
                        {"--titel", "%1abcdefgh", "IN", "OUT"},
                        "b.pbm",
                        kSmallPicture,
                        "b.dov",
                        "",
                        "Der Titel „%1abcdefgh“ hat 10 Zeichen; Platz ist für höchstens 8."},
        ToolMessageCase{"titleLetterNotInCodePage",
                        "bb-pbm2tg",
                        {"--titel", "%1Ω%2", "IN", "OUT"},
                        "b.pbm",
                        kSmallPicture,
                        "b.dov",
                        "",
                        "Das Zeichen „Ω“ im Titel „%1Ω%2“ gibt es im Zeichensatz Windows-1252 "
                        "nicht."},
        ToolMessageCase{"stamp",
                        "bb-pbm2tg",
                        {"--stempel", "%1.%2", "IN", "OUT"},
                        "b.pbm",
                        kSmallPicture,
                        "b.dov",
                        "",
                        "Der Stempel „%1.%2“ ist nicht von der Form TT.MM.JJ (drei zweistellige "
                        "Zahlen)."},
        ToolMessageCase{"orientation",
                        "bb-pbm2tg",
                        {"--lage", "%1", "IN", "OUT"},
                        "b.pbm",
                        kSmallPicture,
                        "b.dov",
                        "",
                        "Die Lage „%1“ ist kein einzelnes Zeichen aus Windows-1252; H steht für "
                        "aufrecht."},
        ToolMessageCase{"rowBytes",
                        "bb-pbm2tg",
                        {"--zeilenbytes", "%2%1", "IN", "OUT"},
                        "b.pbm",
                        kSmallPicture,
                        "b.dov",
                        "",
                        "Die Zahl der Bytes je Zeile „%2%1“ ist keine ganze Zahl von 1 bis 255."},
        ToolMessageCase{"outputKind",
                        "bb-pbm2tg",
                        {"IN", "OUT"},
                        "b.pbm",
                        kSmallPicture,
                        "b%1.png",
                        "",
                        "Die Ausgabe „OUT“ endet nicht auf dov, arb, sty, kle oder kif; der "
                        "Betrachter zeigt sie so nicht an."},
        ToolMessageCase{"inputTooLarge",
                        "bb-pbm2tg",
                        {"IN", "OUT"},
                        "%2.pbm",
                        kHugeInput,
                        "b.dov",
                        "",
                        "Die Datei „IN“ ist größer als 64 MiB; so große Bilder fasst keine "
                        "Textgrafik."},
        ToolMessageCase{"notAPicture",
                        "bb-pbm2tg",
                        {"IN", "OUT"},
                        "%2.pbm",
                        "P7",
                        "b.dov",
                        "",
                        "Die Datei „IN“ ist kein lesbares PBM-Bild. Sie beginnt nicht mit „P1“ "
                        "oder „P4“"},
        ToolMessageCase{"tooWide",
                        "bb-pbm2tg",
                        {"IN", "OUT"},
                        "%2.pbm",
                        kWidePicture,
                        "%1.arb",
                        "",
                        "Aus „IN“ lässt sich „OUT“ nicht machen. Das Bild ist 129 Punkte breit; "
                        "eine Datei der Art „arb“ fasst je Zeile nur 128 Punkte."},
        ToolMessageCase{"outputExists",
                        "bb-pbm2tg",
                        {"IN", "OUT"},
                        "b.pbm",
                        kSmallPicture,
                        "%1.dov",
                        "alt",
                        "Die Datei „OUT“ ist schon vorhanden und bleibt, wie sie ist. Mit --force "
                        "wird sie ersetzt."},
        ToolMessageCase{"outputIsAFolder",
                        "bb-pbm2tg",
                        {"IN", "OUT"},
                        "b.pbm",
                        kSmallPicture,
                        "%1.dov",
                        "/",
                        "Unter dem Namen „OUT“ steht ein Ordner; er bleibt, wie er ist."},
        ToolMessageCase{"missingGraphic",
                        "bb-tg2png",
                        {"IN", "OUT"},
                        "%2.dov",
                        nullptr,
                        "%1.png",
                        "",
                        "Die Datei „IN“ kann nicht geöffnet werden. Die Datei ist nicht "
                        "vorhanden."},
        ToolMessageCase{"thumbnailSize",
                        "bildbetrachter-thumbnailer",
                        {"-s", "%1", "IN", "OUT"},
                        "b.dov",
                        nullptr,
                        "b.png",
                        "",
                        "Die Größe „%1“ ist keine ganze Zahl von 1 bis "}),
    testcases::caseName);

// --- The bundled samples ----------------------------------------------------------------------

TEST(Samples, everySampleReadsAndPreviewsWithinTheSurface) {
    const QDir samples(QStringLiteral(BB_SOURCE_DIR "/samples"));
    ASSERT_TRUE(samples.exists());
    // Collects the kinds in small letters, so a sample with a capital extension counts for its
    // kind too.
    QSet<QString> kinds;
    int count = 0;
    // Lists files alone, so the subfolder with the source bitmaps is passed over. Any other file
    // placed here must be a text graphic, or the test ends at the check of its kind.
    for (const QString& name : samples.entryList(QDir::Files, QDir::Name)) {
        SCOPED_TRACE(name.toStdString());
        const QString kind = name.right(3);
        ASSERT_TRUE(TextGraphicWriter::isKnownKind(kind)) << "not a text graphic";
        kinds.insert(kind.toLower());
        ++count;

        RecordingPictureSurface ausgabe;
        RecordingPictureSurface bild1;
        const PreviewResult preview =
            Preview::run({samples.path(), name, {}, {}}, 0, ausgabe, bild1);
        EXPECT_FALSE(preview.problem)
            << PreviewMessages::message(*preview.problem, preview.picture.selectedPath)
                   .toStdString();
        EXPECT_TRUE(preview.imageExtent.has_value());
        // Has to hold before front() is used below, which needs at least one line.
        ASSERT_EQ(bild1.lines().size(), 1u);
        // Skips the orientation letter and its blank; the next 8 characters are the title field of
        // the caption.
        EXPECT_FALSE(bild1.lines().front().mid(2, 8).trimmed().isEmpty()) << "a title";
        // A picture the window cuts off would not be a good sample.
        EXPECT_GT(ausgabe.dots().size(), 100u);
        for (const auto& [x, y] : ausgabe.dots()) {
            // Ends the test at the first dot outside the surface, instead of reporting one failure
            // for each of the many dots that may follow.
            ASSERT_TRUE(x >= 0 && x < WindowMeasures::kAusgabe.width && y >= 0 &&
                        y < WindowMeasures::kAusgabe.height)
                << x << ", " << y;
        }
        EXPECT_LE(QFileInfo(samples.filePath(name)).size(), 4096);
    }
    // Guards against an empty or thinned-out folder, for which the loop above would pass without
    // checking anything. The kinds must then match the five exactly.
    EXPECT_GE(count, 5);
    EXPECT_EQ(kinds, (QSet<QString>{"dov", "arb", "sty", "kle", "kif"}));
}

TEST(Samples, everySourceBitmapReads) {
    const QDir sources(QStringLiteral(BB_SOURCE_DIR "/samples/quellen"));
    const QStringList names = sources.entryList({QStringLiteral("*.pbm")}, QDir::Files);
    // A missing or empty folder gives an empty list and would otherwise let the test pass without
    // reading a single bitmap.
    EXPECT_GE(names.size(), 5);
    for (const QString& name : names) {
        // A file that cannot be opened arrives as empty bytes, which the parser refuses, so that
        // case fails here as well.
        const PbmReadResult result = PbmImage::parse(readAll(sources.filePath(name)));
        EXPECT_TRUE(result.image.has_value())
            << name.toStdString() << ": " << result.error.toStdString();
    }
}

}  // namespace
