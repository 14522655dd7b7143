/*
 * Checks, table by table, how the end of a path selects the row layout, how an extent is estimated
 * from the last inked bit, and how a folder and a file name are joined. The first two belong
 * together: the tag that decides between flowing and record rows also picks the formula of the
 * estimate. Each table feeds one test body, so a new case is just a new row.
 */
#include "format/kindtag.h"
#include "format/picturefile.h"
#include "preview/rowestimate.h"

#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

struct KindCase {
    const char* path;
    RowLayout layout;
    bool kle;
};

class KindTagTable : public testing::TestWithParam<KindCase> {};

// Layout and the "kle" flag are checked separately because "kle" shares its layout with "dov" and
// "arb"; only the flag tells it apart.
TEST_P(KindTagTable, takesTheLastThreeCharactersExactly) {
    const KindTag kind = KindTag::fromPath(QString::fromUtf8(GetParam().path));
    EXPECT_EQ(kind.layout(), GetParam().layout) << GetParam().path;
    EXPECT_EQ(kind.isKle(), GetParam().kle) << GetParam().path;
}

// No name function is passed here, so the tests are numbered by position and a row inserted in the
// middle renumbers those after it. The last row shows that the tag needs neither a dot nor a
// folder before it.
INSTANTIATE_TEST_SUITE_P(
    Names, KindTagTable,
    testing::Values(KindCase{"/bilder/a.sty", RowLayout::FlowingRows, false},
                    KindCase{"/bilder/a.kif", RowLayout::FlowingRows, false},
                    KindCase{"/bilder/a.kle", RowLayout::RecordRows, true},
                    KindCase{"/bilder/a.dov", RowLayout::RecordRows, false},
                    KindCase{"/bilder/a.arb", RowLayout::RecordRows, false},
                    // Capitals are another tag: an ".STY" file is read record by record.
                    KindCase{"/bilder/A.STY", RowLayout::RecordRows, false},
                    KindCase{"/bilder/a.Kif", RowLayout::RecordRows, false},
                    KindCase{"/bilder/a.KLE", RowLayout::RecordRows, false},
                    KindCase{"sty", RowLayout::FlowingRows, false}));

// In imageExtent, nullopt means that no estimate is possible, while 0 is a valid result.
struct EstimateCase {
    const char* name;
    std::int64_t lastInkBit;
    int rowBytes;
    const char* tag;
    std::optional<std::int64_t> imageExtent;
};

class RowEstimateTable : public testing::TestWithParam<EstimateCase> {};

TEST_P(RowEstimateTable, followsTheRuleOfTheKind) {
    const EstimateCase& c = GetParam();
    // The tag is passed straight to KindTag, without a path, so a failure here does not come from
    // fromPath().
    EXPECT_EQ(RowEstimate::imageExtent(c.lastInkBit, c.rowBytes, KindTag(c.tag)), c.imageExtent);
}

// Record rows divide the byte count, lastInkBit / 8 + 1, by rowBytes. Flowing rows divide it by
// rowBytes + 1 and add 2, so rowBytes 0 still leaves a divisor of 1: 101 / 1 + 2 = 103. With
// lastInkBit 0 the count is still 1, which gives 1 / 16 = 0 for record rows and 1 / 17 + 2 = 2 for
// flowing ones. In "beyond32Bits" 2^39 / 8 + 1 = 2^36 + 1, so the whole calculation has to stay in
// 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Rules, RowEstimateTable,
    testing::Values(
        // The last inked byte at 0-based position 100: lastInkBit 800.
        EstimateCase{"recordRows", 800, 16, "dov", 6},  // floor(101 / 16)
        EstimateCase{"kle", 800, 16, "kle", 6},         // floor(800 / 128)
        EstimateCase{"kleIgnoresRowBytes", 1280, 3, "kle", 10},
        EstimateCase{"flowing", 800, 10, "sty", 11},  // floor(101 / 11) + 2
        EstimateCase{"flowingKif", 800, 10, "kif", 11},
        EstimateCase{"flowingRowBytesZero", 800, 0, "sty", 103},
        EstimateCase{"nothingInked", 0, 16, "arb", 0},
        EstimateCase{"nothingInkedFlowing", 0, 16, "sty", 2},
        EstimateCase{"rowBytesZero", 800, 0, "dov", std::nullopt},
        // The "kle" rule never divides by rowBytes, so rowBytes 0 does not stop it.
        EstimateCase{"kleRowBytesZero", 800, 0, "kle", 6},
        EstimateCase{"kleRowBytesZeroNothingInked", 0, 0, "kle", 0},
        // Only the exact tag "kle" has the rule; the other record-row kinds still fail.
        EstimateCase{"capitalKleRowBytesZero", 800, 0, "KLE", std::nullopt},
        EstimateCase{"arbRowBytesZero", 800, 0, "arb", std::nullopt},
        EstimateCase{"beyond32Bits", std::int64_t{8} << 36, 1, "arb", (std::int64_t{1} << 36) + 1}),
    testcases::caseName);

struct JoinCase {
    const char* folder;
    const char* name;
    const char* path;
};

class PictureFileJoin : public testing::TestWithParam<JoinCase> {};

// Both forms of join() must place the separator alike, in the text path and in the native bytes.
// The names are plain ASCII, so one expected string serves for both.
TEST_P(PictureFileJoin, putsOneSeparatorBetweenFolderAndName) {
    const JoinCase& c = GetParam();
    // Once with the native forms encoded from the texts, once with them given as bytes.
    const PictureFile encoded = PictureFile::join(QString(c.folder), QString(c.name));
    EXPECT_EQ(encoded.selectedPath, QString(c.path));
    EXPECT_EQ(encoded.nativePath, QByteArray(c.path));
    const PictureFile given = PictureFile::join(QString(c.folder), QString(c.name),
                                                QByteArray(c.folder), QByteArray(c.name));
    EXPECT_EQ(given.nativePath, QByteArray(c.path));
}

// A separator is added only if the folder does not already end in one. The root folder is the edge
// case: "/" and "a.dov" give "/a.dov", not "//a.dov".
INSTANTIATE_TEST_SUITE_P(
    Folders, PictureFileJoin,
    testing::Values(JoinCase{"/home/anna/bilder", "a.dov", "/home/anna/bilder/a.dov"},
                    JoinCase{"/home/anna/bilder/", "a.dov", "/home/anna/bilder/a.dov"},
                    JoinCase{"/", "a.dov", "/a.dov"}));

}  // namespace
