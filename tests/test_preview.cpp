#include "oracle/opendescriptors.h"
#include "preview/preview.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/recordingpicturesurface.h"
#include "support/resulttexts.h"
#include "support/sparsefile.h"

#include <QFile>

#include "preview/windowmeasures.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <functional>

#include <cerrno>
#include <vector>

namespace {

using testcases::PrintTo;

using Dot = RecordingPictureSurface::Dot;

// Built without a size, these surfaces are unbounded, so a dot is recorded however far out it
// falls. A test that uses one pair for two runs can see whether the second run cleared what the
// first had drawn.
struct Surfaces {
    RecordingPictureSurface ausgabe;
    RecordingPictureSurface bild1;
};

/// A click on `name`; `lastInkBit` is what the preview before left.
PreviewResult preview(const FixtureFolder& folder, const QString& name, Surfaces& surfaces,
                      std::int64_t lastInkBit = 0) {
    // The request's last member, the native file name, stays empty here, so the file is found by
    // folder and name alone.
    return Preview::run({folder.path(), name, {}, {}}, lastInkBit, surfaces.ausgabe,
                        surfaces.bild1);
}

// The extension in fileName picks the layout, that is, how bytes map to rows and columns; bytes is
// the whole file with its header. dots is compared as a sequence, so the same dots drawn in
// another order fail.
struct DotCase {
    const char* name;
    const char* fileName;
    QByteArray bytes;
    std::vector<Dot> dots;
};

class PreviewDots : public testing::TestWithParam<DotCase> {};

// Tracing 0x81 in the first byte: bits 1 and 8, counted from the highest, give pos 15 + 120 = 135
// and 120 + 120 = 240. Upright, x is 300 + pos, so 435 and 540, and y is 150 + 40 = 190 with the
// second dot 7 further down. Turned, the row sets x at 400 + 40 = 440 and pos runs backwards from
// 2200, giving 2065 and 1960; in the turned .sty case it runs back from 2700.
TEST_P(PreviewDots, drawsTwoDotsPerInkedBitInOrder) {
    const DotCase& c = GetParam();
    FixtureFolder folder;
    folder.write(c.fileName, c.bytes);
    Surfaces surfaces;
    const PreviewResult result = preview(folder, c.fileName, surfaces);
    ASSERT_TRUE(ResultTexts::completed(result));
    EXPECT_EQ(surfaces.ausgabe.dots(), c.dots);
    EXPECT_EQ(surfaces.ausgabe.clsCount(), 1);
}

// Only rowBytes and orientation are set; the title and the date keep the defaults of
// GraphicBytes::header.
QByteArray file(std::uint8_t rowBytes, char orientation, const QByteArray& data) {
    return GraphicBytes::header(rowBytes, orientation) + data;
}

/// Inked in data byte 100 only: lastInkBit 800, and as a .dov imageExtent 6.
QByteArray fullFile() {
    // Bytes count from 0, so 100 × 8 = 800 bits lie before the inked one. At 16 bytes a row, the
    // 101 bytes up to and including it make floor(101 / 16) = 6 rows.
    return file(16, 'H', GraphicBytes::data(160, {{100, 1}}));
}

// Positions worked out by hand: pos = 15 × bit + 120 × byteColumn; the first data row lies at 40.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PreviewDots,
    testing::Values(
        // 0x81: the first and the last dot of byte column 1 (pos 135 and 240).
        DotCase{"recordRowsUpright",
                "a.dov",
                file(16, 'H', GraphicBytes::data(16, {{0, 0x81}})),
                {{435, 190}, {435, 197}, {540, 190}, {540, 197}}},
        DotCase{"recordRowsTurned",
                "a.dov",
                file(16, 'V', GraphicBytes::data(16, {{0, 0x81}})),
                {{447, 2065}, {440, 2065}, {447, 1960}, {440, 1960}}},
        // A lower-case h is not "H": turned.
        DotCase{"lowerCaseHTurns",
                "a.arb",
                file(16, 'h', GraphicBytes::data(16, {{0, 0x80}})),
                {{447, 2065}, {440, 2065}}},
        DotCase{"flowingTurnedBaseline2700",
                "a.sty",
                file(16, 'V', GraphicBytes::data(16, {{0, 0x81}})),
                {{447, 2565}, {440, 2565}, {447, 2460}, {440, 2460}}},
        // Byte column 16 reaches pos 2040: x 2340 upright, y 160 turned.
        DotCase{"recordRowsColumn16Upright",
                "a.kle",
                file(16, 'H', GraphicBytes::data(16, {{15, 0x01}})),
                {{2340, 190}, {2340, 197}}},
        DotCase{"recordRowsColumn16Turned",
                "a.dov",
                file(16, 'V', GraphicBytes::data(16, {{15, 0x01}})),
                {{447, 160}, {440, 160}}},
        // Record 3 is row 1, 20 twips further down; rowBytes does not change RecordRows.
        DotCase{"recordRowsSecondRecord",
                "a.dov",
                file(3, 'H', GraphicBytes::data(32, {{16, 0x40}})),
                {{450, 210}, {450, 217}}},
        // rowBytes 3: data bytes 16 and 17 (across the record border) share row 5, columns 1, 2.
        DotCase{"flowingAcrossRecordBorder",
                "a.kif",
                file(3, 'H', GraphicBytes::data(32, {{15, 0x80}, {16, 0x80}})),
                {{435, 290}, {435, 297}, {555, 290}, {555, 297}}},
        DotCase{"flowingRowBytes3FirstRows",
                "a.sty",
                file(3, 'H', GraphicBytes::data(16, {{2, 0x01}, {3, 0x80}})),
                {{780, 190}, {780, 197}, {435, 210}, {435, 217}}},
        // rowBytes 0: the first byte already opens the second row (60); after it no row ends.
        DotCase{"flowingRowBytesZero",
                "a.sty",
                file(0, 'H', GraphicBytes::data(32, {{0, 0x80}, {1, 0x80}, {16, 0x80}})),
                {{435, 210}, {435, 217}, {555, 210}, {555, 217}, {2355, 210}, {2355, 217}}},
        DotCase{"allZeroDrawsNothing", "a.dov", file(16, 'H', GraphicBytes::data(64, {})), {}}),
    testcases::caseName);

TEST(Preview, returnsTheSelectedPathAndDrawsTheInfoLine) {
    FixtureFolder folder;
    // A header with no data behind it is still a complete run. The three date bytes show up by
    // their hex digits: 0x24, 0x12, 0x26 become 24.12.26.
    folder.write("bild.dov", GraphicBytes::header(16, 'H', "Haus", 0x24, 0x12, 0x26));
    Surfaces surfaces;
    const PreviewResult result = preview(folder, "bild.dov", surfaces);
    ASSERT_TRUE(ResultTexts::completed(result));
    EXPECT_EQ(result.picture.selectedPath, folder.path() + "/bild.dov");
    EXPECT_EQ(result.picture.nativePath, QFile::encodeName(folder.path() + "/bild.dov"));
    ASSERT_EQ(surfaces.bild1.lines().size(), 1u);
    // The title is padded so that the date starts at a fixed column: "Haus" is followed by seven
    // spaces, the five letters of "TITEL" in a later test by six.
    EXPECT_EQ(surfaces.bild1.lines()[0], QStringLiteral("H Haus       24.12.26."));
    EXPECT_EQ(surfaces.bild1.clsCount(), 1);
}

struct ExtentCase {
    const char* name;
    const char* fileName;
    QByteArray bytes;
    // 8 times the 0-based index of the last inked data byte, whichever of its bits are set: byte
    // 63 with the value 9 gives 504.
    std::int64_t lastInkBit;
    std::int64_t imageExtent;
};

class PreviewExtent : public testing::TestWithParam<ExtentCase> {};

TEST_P(PreviewExtent, countsBitsUpToTheLastInkedByte) {
    const ExtentCase& c = GetParam();
    FixtureFolder folder;
    folder.write(c.fileName, c.bytes);
    Surfaces surfaces;
    const PreviewResult result = preview(folder, c.fileName, surfaces);
    ASSERT_TRUE(ResultTexts::completed(result));
    EXPECT_EQ(result.lastInkBit, c.lastInkBit);
    EXPECT_EQ(result.imageExtent, c.imageExtent);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PreviewExtent,
    testing::Values(
        ExtentCase{"recordRows", "a.dov", fullFile(), 800, 6},
        ExtentCase{"kle", "a.kle", file(16, 'H', GraphicBytes::data(160, {{100, 1}})), 800, 6},
        ExtentCase{"flowing", "a.sty", file(10, 'H', GraphicBytes::data(160, {{100, 1}})), 800, 11},
        // The record read past the end of 5 whole records adds 128 bits but inks nothing.
        ExtentCase{"inkInLastWholeRecord", "a.arb", file(1, 'V', GraphicBytes::data(64, {{63, 9}})),
                   504, 64},
        // The partial last record counts with its real bytes.
        ExtentCase{"inkInPartialRecord", "a.kif", file(4, 'H', GraphicBytes::data(20, {{19, 2}})),
                   152, 6}),
    testcases::caseName);

TEST(Preview, keepsLastInkBitFromTheFileBeforeWhenNothingIsInked) {
    FixtureFolder folder;
    folder.write("voll.dov", fullFile());
    folder.write("leer.dov", file(10, 'H', GraphicBytes::data(160, {})));
    Surfaces surfaces;
    const PreviewResult full = preview(folder, "voll.dov", surfaces);
    ASSERT_TRUE(ResultTexts::completed(full));
    // A run that meets no ink returns the position it was given, so the caller has to pass the
    // previous result's value on. The new file's own rowBytes of 10 is then applied to that old
    // position.
    const PreviewResult empty = preview(folder, "leer.dov", surfaces, full.lastInkBit);
    ASSERT_TRUE(ResultTexts::completed(empty));
    EXPECT_EQ(empty.lastInkBit, 800);
    EXPECT_EQ(empty.imageExtent, 10);  // floor(101 / 10) from the old count
    EXPECT_TRUE(surfaces.ausgabe.dots().empty());
}

// The window keeps the extent it had where a result brings none.
TEST(Preview, missingFileFailsBeforeDrawingWithoutAnExtent) {
    FixtureFolder folder;
    folder.write("voll.dov", fullFile());
    Surfaces surfaces;
    const PreviewResult full = preview(folder, "voll.dov", surfaces);
    ASSERT_TRUE(ResultTexts::completed(full));

    // The surfaces still show voll.dov at this point. The clear counts of 1 and the two old dots
    // checked below prove that the failed run did not touch them.
    const PreviewResult missing = preview(folder, "weg.dov", surfaces, full.lastInkBit);
    ASSERT_TRUE(missing.problem.has_value());
    EXPECT_EQ(missing.problem->kind, PreviewProblem::Kind::File);
    EXPECT_EQ(missing.problem->file.kind, FileError::Kind::OpenFailed);
    EXPECT_EQ(missing.problem->file.systemError, ENOENT);
    const QString message = ResultTexts::message(missing);
    const QString path = folder.path() + "/weg.dov";
    EXPECT_TRUE(message.contains(QStringLiteral("„%1“").arg(path))) << message.toStdString();
    EXPECT_TRUE(message.contains(u"nicht geöffnet")) << message.toStdString();
    // The path is filled in although the file could not be opened, so the caller can still tell
    // which picture was meant.
    EXPECT_EQ(missing.picture.selectedPath, path);
    EXPECT_EQ(missing.imageExtent, std::nullopt);
    EXPECT_EQ(missing.lastInkBit, full.lastInkBit);
    EXPECT_EQ(missing.bitCounter, 0);
    EXPECT_EQ(surfaces.ausgabe.clsCount(), 1);
    EXPECT_EQ(surfaces.ausgabe.dots().size(), 2u);
    EXPECT_EQ(surfaces.bild1.clsCount(), 1);
}

// The parameter is the file name. Both extensions tried, .dov and .arb, belong to the kinds whose
// estimate depends on rowBytes.
class PreviewRowBytesZero : public testing::TestWithParam<const char*> {};

// The record-row estimate divides by rowBytes: the run has drawn everything and counted the
// bits, then fails without an extent, so the window keeps the one the file before left.
TEST_P(PreviewRowBytesZero, failsAtTheEstimateAfterDrawing) {
    const QString name = QString::fromUtf8(GetParam());
    FixtureFolder folder;
    folder.write("voll.dov", fullFile());
    // Byte 20 lies in the second data record at column 5: 20 × 8 = 160 bits come before it, x is
    // 300 + 15 + 5 × 120 = 915, and y is one row below 190, at 210. A rowBytes of 0 does not
    // disturb the drawing, since this layout takes its rows from the records.
    folder.write(name, file(0, 'H', GraphicBytes::data(32, {{20, 0x80}})));
    Surfaces surfaces;
    const PreviewResult full = preview(folder, "voll.dov", surfaces);
    ASSERT_TRUE(ResultTexts::completed(full));

    const PreviewResult result = preview(folder, name, surfaces, full.lastInkBit);
    ASSERT_TRUE(result.problem.has_value());
    EXPECT_EQ(result.problem->kind, PreviewProblem::Kind::NoRowBytes);
    const QString message = ResultTexts::message(result);
    EXPECT_TRUE(message.contains(folder.path() + "/" + name)) << message.toStdString();
    EXPECT_TRUE(message.contains(u"0 Bytes je Zeile")) << message.toStdString();
    EXPECT_EQ(result.imageExtent, std::nullopt);
    EXPECT_EQ(result.lastInkBit, 160);
    // Records 2 and 3, and the one read past the end.
    EXPECT_EQ(result.bitCounter, 3 * 128);
    EXPECT_EQ(surfaces.ausgabe.dots(), (std::vector<Dot>{{915, 210}, {915, 217}}));
    EXPECT_EQ(surfaces.bild1.lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PreviewRowBytesZero, testing::Values("null.dov", "null.arb"));

// "kle" counts 128 dots a row and never reads rowBytes: the same file gets its estimate.
TEST(Preview, kleWithRowBytesZeroGetsItsEstimate) {
    FixtureFolder folder;
    folder.write("null.kle", file(0, 'H', GraphicBytes::data(32, {{20, 0x80}})));
    Surfaces surfaces;
    const PreviewResult result = preview(folder, "null.kle", surfaces);
    EXPECT_FALSE(result.problem.has_value());
    EXPECT_EQ(result.lastInkBit, 160);
    EXPECT_EQ(result.imageExtent, 1);  // floor(160 / 128)
    EXPECT_EQ(surfaces.ausgabe.dots(), (std::vector<Dot>{{915, 210}, {915, 217}}));
}

TEST(Preview, opensNamesThatAreNotValidUtf8ByTheirBytes) {
    FixtureFolder folder;
    // 0xFF cannot occur in UTF-8, so where names are UTF-8, decoding loses it and encoding the
    // result again would give other bytes. The escape ends at the dot because that is no hex
    // digit.
    const QByteArray nativeName("bild\xFF.dov");
    const QByteArray nativePath =
        folder.writeNative(nativeName, file(16, 'H', GraphicBytes::data(16, {{0, 0x80}})));

    Surfaces surfaces;
    // The raw bytes travel beside the decoded name in the request's last member, and the run has
    // to open the file by them.
    const PreviewRequest request{folder.path(), QFile::decodeName(nativeName), {}, nativeName};
    const PreviewResult result = Preview::run(request, 0, surfaces.ausgabe, surfaces.bild1);
    ASSERT_TRUE(ResultTexts::completed(result));
    EXPECT_EQ(surfaces.ausgabe.dots().size(), 2u);
    EXPECT_EQ(result.picture.nativePath, nativePath);
}

// Both values count 16-byte records, not bytes; total is the file size, header included, divided
// by 16.
struct ProgressCall {
    std::int64_t done;
    std::int64_t total;
};

constexpr PictureSurface::Extent kAusgabe = WindowMeasures::kAusgabe;
constexpr PictureSurface::Extent kBild1 = WindowMeasures::kBild1;

// Large enough for two progress calls of the walk; inked in its first row and near its end.
constexpr std::int64_t kLargeSize = 9 << 20;
// Ink offsets count from the end of the 16-byte header while kLargeSize includes it. The last data
// byte is therefore kLargeSize - 17, and this one lies four before it, in the last whole record.
constexpr std::int64_t kLastInked = kLargeSize - 16 - 5;

// GoogleTest's fatal assertions need a function that returns void, so a failure is only recorded
// here; the caller has to check for the empty path and stop.
QString writeLarge(const FixtureFolder& folder) {
    const QString path = folder.writeSparse("gross.dov", kLargeSize, GraphicBytes::header(16),
                                            {{0, 0x80}, {kLastInked, 0x01}});
    EXPECT_FALSE(path.isEmpty()) << "no room for a sparse file of " << kLargeSize << " bytes";
    return path;
}

// Inked in its first row and at 1 MiB; 16 MiB of zeros or of hole after that: the scan from
// the end reports as it passes them.
constexpr std::int64_t kTailedSize = 17 << 20;
// Counted from the end of the header. At 16 bytes a row this is row 65536, far below a surface
// 3375 high, so the byte counts as ink there without being drawn.
constexpr std::int64_t kMiddleInk = 1 << 20;

QString writeTailed(const FixtureFolder& folder, bool writtenZeros) {
    const QString path = folder.filePath("gross.dov");
    SparseFile file(path);
    // The zeros or the size must come before the ink: writeZeros starts at offset 0 and would wipe
    // out anything written earlier.
    if (writtenZeros) {
        file.writeZeros(0, kTailedSize);
    } else {
        file.resize(kTailedSize);
    }
    file.write(0, GraphicBytes::header(16) + GraphicBytes::data(1, {{0, 0x80}}));
    // SparseFile offsets start at the beginning of the file, so the 16 header bytes are added
    // here.
    file.write(16 + kMiddleInk, QByteArray(1, '\x01'));
    return path;
}

struct ProgressCase {
    const char* name;
    /// Writes gross.dov into the folder and returns its path.
    std::function<QString(const FixtureFolder&)> write;
    /// On the window's surfaces the preview reads only the records that show and looks for
    /// the last ink from the end; on unbounded ones it walks every record.
    bool windowSurfaces;
    std::int64_t size;
    std::int64_t lastInked;
};

class PreviewProgress : public testing::TestWithParam<ProgressCase> {
protected:
    RecordingPictureSurface ausgabe() const {
        return GetParam().windowSurfaces ? RecordingPictureSurface(kAusgabe)
                                         : RecordingPictureSurface();
    }
    RecordingPictureSurface bild1() const {
        return GetParam().windowSurfaces ? RecordingPictureSurface(kBild1)
                                         : RecordingPictureSurface();
    }
};

TEST_P(PreviewProgress, isToldHowFarItGotAndChangesNothing) {
    const ProgressCase& c = GetParam();
    FixtureFolder folder;
    ASSERT_FALSE(c.write(folder).isEmpty());
    std::vector<ProgressCall> calls;
    RecordingPictureSurface ausgabe = this->ausgabe();
    RecordingPictureSurface bild1 = this->bild1();
    const PreviewResult withProgress =
        Preview::run({folder.path(), "gross.dov", {}, {}}, 0, ausgabe, bild1,
                     [&](std::int64_t done, std::int64_t total) {
                         calls.push_back({done, total});
                         return true;
                     });
    ASSERT_TRUE(ResultTexts::completed(withProgress));
    // The unbounded surfaces take the plain walk over every record.
    Surfaces plain;
    const PreviewResult walked = preview(folder, "gross.dov", plain);
    ASSERT_TRUE(ResultTexts::completed(walked));

    EXPECT_EQ(withProgress.lastInkBit, 8 * c.lastInked);
    EXPECT_EQ(withProgress.lastInkBit, walked.lastInkBit);
    EXPECT_EQ(withProgress.imageExtent, walked.imageExtent);
    EXPECT_EQ(withProgress.bitCounter, walked.bitCounter);
    if (c.windowSurfaces) {
        EXPECT_EQ(ausgabe.dots(), (std::vector<Dot>{{435, 190}, {435, 197}}));
    } else {
        EXPECT_EQ(ausgabe.dots(), plain.ausgabe.dots());
    }
    ASSERT_GE(calls.size(), 2u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].total, c.size / 16);
        EXPECT_LE(calls[i].done, calls[i].total);
        EXPECT_GE(calls[i].done, static_cast<std::int64_t>(i + 1) * Preview::kProgressRecords);
    }
}

TEST_P(PreviewProgress, cancelledRunEndsLikeAFailedOne) {
    FixtureFolder folder;
    folder.write("voll.dov", fullFile());
    const QString path = GetParam().write(folder);
    ASSERT_FALSE(path.isEmpty());
    RecordingPictureSurface ausgabe = this->ausgabe();
    RecordingPictureSurface bild1 = this->bild1();
    const PreviewResult full = Preview::run({folder.path(), "voll.dov", {}, {}}, 0, ausgabe, bild1);
    ASSERT_TRUE(ResultTexts::completed(full));

    int calls = 0;
    const PreviewResult result = Preview::run({folder.path(), "gross.dov", {}, {}}, full.lastInkBit,
                                              ausgabe, bild1, [&](std::int64_t, std::int64_t) {
                                                  ++calls;
                                                  return false;
                                              });
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(result.problem.has_value());
    EXPECT_EQ(result.problem->kind, PreviewProblem::Kind::Cancelled);
    EXPECT_EQ(ResultTexts::message(result),
              QStringLiteral("Die Vorschau von „%1“ wurde abgebrochen.").arg(path));
    EXPECT_EQ(result.picture.selectedPath, path);
    // No extent: the window keeps the one from voll.dov.
    EXPECT_EQ(result.imageExtent, std::nullopt);
    // Stopped long before the last inked byte: only the head's ink was seen.
    EXPECT_EQ(result.lastInkBit, 0);
    EXPECT_EQ(ausgabe.dots(), (std::vector<Dot>{{435, 190}, {435, 197}}));
    EXPECT_EQ(bild1.lines(), std::vector<QString>{QStringLiteral("H TITEL      12.07.98.")});
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PreviewProgress,
    testing::Values(ProgressCase{"walk", &writeLarge, false, kLargeSize, kLastInked},
                    ProgressCase{"scanThroughAHole",
                                 [](const FixtureFolder& f) { return writeTailed(f, false); }, true,
                                 kTailedSize, kMiddleInk},
                    ProgressCase{"scanThroughWrittenZeros",
                                 [](const FixtureFolder& f) { return writeTailed(f, true); }, true,
                                 kTailedSize, kMiddleInk}),
    testcases::caseName);

// A large picture that ends in ink is over before anything is worth reporting: its head and
// its last page are all that is read, however long it is.
TEST(PreviewProgressFromTheEnd, aPictureEndingInInkReportsNothing) {
    FixtureFolder folder;
    // 64 GiB, shifted as a 64-bit value because an int would overflow. The second ink offset,
    // kSize - 17, is the very last data byte, so the search from the end succeeds at once.
    constexpr std::int64_t kSize = std::int64_t{1} << 36;
    const QString path = folder.writeSparse("riesig.sty", kSize, GraphicBytes::header(7, 'V'),
                                            {{3, 0x40}, {kSize - 17, 0x02}});
    // The file system may refuse a file of this size, so an empty path leads to a skip and not to
    // a failure as in writeLarge.
    if (path.isEmpty()) {
        GTEST_SKIP() << "no sparse file of 64 GiB here";
    }
    // The callback returns ++calls > 0, which is true, so an unexpected report would be counted
    // without cancelling the run.
    int calls = 0;
    RecordingPictureSurface ausgabe(kAusgabe);
    RecordingPictureSurface bild1(kBild1);
    const PreviewResult result =
        Preview::run({folder.path(), "riesig.sty", {}, {}}, 0, ausgabe, bild1,
                     [&](std::int64_t, std::int64_t) { return ++calls > 0; });
    ASSERT_TRUE(ResultTexts::completed(result));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(result.lastInkBit, 8 * (kSize - 17));
    // kSize / 16 - 1 data records and the one read past the end make kSize / 16 records of 128
    // bits, hence 8 × kSize.
    EXPECT_EQ(result.bitCounter, 8 * kSize);
    // The same rule as for the flowing cases in PreviewExtent: kSize - 16 bytes up to the last
    // ink, divided by 7 + 1, plus 2.
    EXPECT_EQ(result.imageExtent, (kSize - 16) / 8 + 2);
    // These belong to the single bit in byte 3; the ink at the end lies far outside the surface.
    EXPECT_EQ(ausgabe.dots().size(), 2u);
}

TEST(PreviewRehearsal, drawsItsOwnPictureOnTheSurfacesItIsGivenAndKeepsNothingOpen) {
    // Taken before rehearse and compared right after it, so a descriptor left open would make the
    // two differ.
    const OpenDescriptors before = OpenDescriptors::take();
    RecordingPictureSurface ausgabe(kAusgabe);
    RecordingPictureSurface bild1(kBild1);
    Preview::rehearse(ausgabe, bild1);
    EXPECT_EQ(OpenDescriptors::take(), before);
    // Its header: upright, titled "Probe", stamped 26.12.24; ink in its first rows.
    EXPECT_EQ(bild1.lines(), std::vector<QString>{QStringLiteral("H Probe      26.12.24.")});
    EXPECT_EQ(ausgabe.clsCount(), 1);
    EXPECT_FALSE(ausgabe.dots().empty());
}

}  // namespace
