// The preview takes short cuts on large files (whole blocks at a time, only the dots a surface
// can show); here it is held against the plain step-by-step preview on random files of every
// kind, size and header.

#include "oracle/referencepreview.h"
#include "preview/preview.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/recordingpicturesurface.h"
#include "support/resulttexts.h"

#include "format/graphicrecord.h"
#include "format/headerrecord.h"
#include "format/readloop.h"
#include "format/textgraphicfile.h"
#include "oracle/referencewalk.h"
#include "preview/previewwalk.h"

#include <QFile>

#include "support/printers.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using testcases::PrintTo;
using Dot = RecordingPictureSurface::Dot;

// Ausgabe and Bild1 as the window has them, in twips.
constexpr PictureSurface::Extent kAusgabe{3495, 3375};
constexpr PictureSurface::Extent kBild1{3495, 255};

/// Reports no bounds, so the walk draws every dot, and keeps those a surface of `shown` would
/// show (Ausgabe's unless told).
class VisibleDots : public PictureSurface {
public:
    explicit VisibleDots(Extent shown = kAusgabe) : shown_(shown) {}

    Extent extent() const override {
        return {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()};
    }
    void Cls() override {
        dots.clear();
        ++clsCount;
    }
    void PSet(std::int64_t x, std::int64_t y) override {
        if (x >= 0 && y >= 0 && x < shown_.width && y < shown_.height) {
            dots.emplace_back(x, y);
        }
    }
    void Print(const QString&, LineEnd) override { ADD_FAILURE() << "text on Ausgabe"; }

    std::vector<Dot> dots;
    int clsCount = 0;

private:
    Extent shown_;
};

enum class Ink { Dense, Sparse, Blank };

const char* inkName(Ink ink) {
    switch (ink) {
        case Ink::Dense:
            return "dense";
        case Ink::Sparse:
            return "sparse";
        case Ink::Blank:
            return "blank";
    }
    return "?";
}

// The header's bytes are random too (a title in the upper half of Windows-1252, any stamp), but
// rowBytes and orientation are the ones asked for.
QByteArray randomFile(std::int64_t size, std::uint8_t rowBytes, char orientation, Ink ink,
                      std::mt19937_64& random) {
    QByteArray bytes(static_cast<qsizetype>(std::max<std::int64_t>(size, 16)), '\0');
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<int> oneIn(0, 49);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const bool header = i < 16;
        const bool inked =
            header || ink == Ink::Dense || (ink == Ink::Sparse && oneIn(random) == 0);
        bytes[i] = static_cast<char>(inked ? anyByte(random) : 0);
    }
    bytes[0] = static_cast<char>(rowBytes);
    bytes[2] = orientation;
    bytes.truncate(static_cast<qsizetype>(size));
    return bytes;
}

// FNV-1a: the same seed for a row's name on every library and run.
std::uint64_t seedOf(const std::string& name) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

struct SizeCase {
    std::string name;
    const char* kind;
    /// -1: the file is missing.
    std::int64_t size;
};

std::vector<SizeCase> sizeCases() {
    struct Size {
        const char* name;
        std::int64_t size;
    };
    const Size sizes[] = {
        {"missing", -1},
        {"empty", 0},
        {"oneByte", 1},
        {"partialHeader", 15},
        {"headerOnly", 16},
        {"seventeen", 17},
        {"forty", 40},
        {"fewRecords", 16 + 5 * 16},
        {"hundredsOfRecords", 16 + 300 * 16},
        // Upright RecordRows rows reach the bottom of Ausgabe at record 161, turned ones its
        // right edge at record 155: files that end inside those records.
        {"uprightEdgeMidRecord", 16 * 160 + 7},
        {"turnedEdgeMidRecord", 16 * 154 + 9},
        {"partialAfterHundreds", 16 + 16 * 400 + 11},
        // More than one read block, so the walk gets several runs of records.
        {"beyondOneBlock", (std::int64_t{1} << 20) + 16 * 3 + 5},
    };
    std::vector<SizeCase> cases;
    for (const char* kind : {"dov", "arb", "sty", "kle", "kif", "STY"}) {
        for (const Size& size : sizes) {
            cases.push_back({std::string(kind) + "_" + size.name, kind, size.size});
        }
    }
    return cases;
}

class PreviewEquivalence : public testing::TestWithParam<SizeCase> {};

TEST_P(PreviewEquivalence, givesWhatThePlainWalkGives) {
    const SizeCase& c = GetParam();
    const std::uint8_t rowBytesChoices[] = {0, 1, 16, 255, 7};
    int variant = 0;
    for (const std::uint8_t rowBytes : rowBytesChoices) {
        for (const char orientation : {'H', 'v'}) {
            for (const Ink ink : {Ink::Dense, Ink::Sparse, Ink::Blank}) {
                ++variant;
                if (c.size > 100000 && ink == Ink::Blank && rowBytes != 0) {
                    continue;  // a large blank file adds nothing the small ones do not
                }
                SCOPED_TRACE(testing::Message() << "rowBytes " << int{rowBytes} << ", orientation "
                                                << orientation << ", " << inkName(ink));
                std::mt19937_64 random(seedOf(c.name) + variant);
                FixtureFolder folder;
                const QString name = QStringLiteral("bild.") + QLatin1String(c.kind);
                if (c.size >= 0) {
                    folder.write(name, randomFile(c.size, rowBytes, orientation, ink, random));
                }
                const PreviewRequest request{folder.path(), name, {}, {}};

                // A preview before this one left its lastInkBit; the runs must treat it alike.
                constexpr std::int64_t kLastInkBitBefore = 8 * 777;

                VisibleDots plainAusgabe;
                RecordingPictureSurface plainBild1(kBild1);
                const PreviewResult plain =
                    ReferencePreview::run(request, kLastInkBitBefore, plainAusgabe, plainBild1);

                RecordingPictureSurface fastAusgabe(kAusgabe);
                RecordingPictureSurface fastBild1(kBild1);
                const PreviewResult fast =
                    Preview::run(request, kLastInkBitBefore, fastAusgabe, fastBild1);

                EXPECT_EQ(fast.problem, plain.problem);
                EXPECT_EQ(ResultTexts::message(fast), ResultTexts::message(plain));
                EXPECT_EQ(fast.picture, plain.picture);
                EXPECT_EQ(fast.imageExtent, plain.imageExtent);
                EXPECT_EQ(fast.lastInkBit, plain.lastInkBit);
                EXPECT_EQ(fast.bitCounter, plain.bitCounter);
                EXPECT_EQ(fastAusgabe.clsCount(), plainAusgabe.clsCount);
                EXPECT_EQ(fastAusgabe.dots(), plainAusgabe.dots);
                EXPECT_EQ(fastBild1.calls(), plainBild1.calls());
                if (testing::Test::HasFailure()) {
                    return;  // one variant's differences are enough to read
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(KindsAndSizes, PreviewEquivalence, testing::ValuesIn(sizeCases()),
                         [](const auto& info) { return info.param.name; });

struct WalkCase {
    const char* name;
    RowLayout layout;
    std::uint8_t rowBytes;
    char orientation;
    PictureSurface::Extent extent;
};

class WalkEquivalence : public testing::TestWithParam<WalkCase> {};

// However the records are cut into runs, the walk draws the dots the plain walk draws on the
// surface, in the same order, and counts the same bits.
TEST_P(WalkEquivalence, givesThePlainDotsAndCountsWhateverTheRuns) {
    const WalkCase& c = GetParam();
    const HeaderRecord header = HeaderRecord::fromRecord(
        GraphicRecord{{c.rowBytes, 0, static_cast<std::uint8_t>(c.orientation)}});
    for (const Ink ink : {Ink::Dense, Ink::Sparse, Ink::Blank}) {
        for (int seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(testing::Message() << inkName(ink) << ", seed " << seed);
            std::mt19937_64 random(seed * 7919 + static_cast<int>(ink));
            const std::int64_t records =
                std::uniform_int_distribution<std::int64_t>(1, 420)(random);
            const QByteArray file =
                randomFile(16 + 16 * records, c.rowBytes, c.orientation, ink, random);
            const auto* data = reinterpret_cast<const std::uint8_t*>(file.constData()) + 16;

            std::int64_t plainInkBit = 8 * 31;
            VisibleDots plainSurface(c.extent);
            ReferenceWalk plain(c.layout == RowLayout::FlowingRows, c.rowBytes,
                                static_cast<std::uint8_t>(c.orientation), plainSurface,
                                plainInkBit);
            for (std::int64_t r = 0; r < records; ++r) {
                GraphicRecord record;
                std::copy_n(data + 16 * r, 16, record.bytes.begin());
                plain.visit(2 + r, record);
            }

            std::int64_t fastInkBit = 8 * 31;
            RecordingPictureSurface fastSurface(c.extent);
            PreviewWalk fast(c.layout, header, fastSurface, fastInkBit);
            std::uniform_int_distribution<std::int64_t> runLength(1, 40);
            for (std::int64_t r = 0; r < records;) {
                const std::int64_t length = std::min(records - r, runLength(random));
                fast.visitRun(2 + r, {data + 16 * r, static_cast<std::size_t>(16 * length)});
                r += length;
            }

            EXPECT_EQ(fastSurface.dots(), plainSurface.dots);
            EXPECT_EQ(fastInkBit, plainInkBit);
            EXPECT_EQ(fast.bitCounter(), plain.bitCounter());
            if (testing::Test::HasFailure()) {
                return;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    LayoutsAndSurfaces, WalkEquivalence,
    testing::Values(
        WalkCase{"recordRowsUpright", RowLayout::RecordRows, 16, 'H', kAusgabe},
        WalkCase{"recordRowsTurned", RowLayout::RecordRows, 3, 'x', kAusgabe},
        WalkCase{"flowing0Upright", RowLayout::FlowingRows, 0, 'H', kAusgabe},
        WalkCase{"flowing0Turned", RowLayout::FlowingRows, 0, 'V', kAusgabe},
        WalkCase{"flowing1Upright", RowLayout::FlowingRows, 1, 'H', kAusgabe},
        WalkCase{"flowing16Turned", RowLayout::FlowingRows, 16, 'V', kAusgabe},
        WalkCase{"flowing255Upright", RowLayout::FlowingRows, 255, 'H', kAusgabe},
        WalkCase{"flowing255Turned", RowLayout::FlowingRows, 255, 'V', kAusgabe},
        WalkCase{"flowing5Upright", RowLayout::FlowingRows, 5, 'H', kAusgabe},
        // Surfaces of other sizes move the edges: a small one, one too small for any
        // dot, and one where the turned picture's upper columns fall off the top.
        WalkCase{"recordRowsSmallSurface", RowLayout::RecordRows, 16, 'H', {1000, 700}},
        WalkCase{"flowing7TurnedSmallSurface", RowLayout::FlowingRows, 7, 'V', {900, 1200}},
        WalkCase{"recordRowsNoRoom", RowLayout::RecordRows, 16, 'V', {300, 100}},
        WalkCase{"flowing0Huge", RowLayout::FlowingRows, 0, 'H', {1 << 30, 1 << 30}},
        // Edges that fall between a row's two dots (7 twips apart), at row offset 620.
        WalkCase{"turnedEdgeBetweenTheDots", RowLayout::RecordRows, 16, 'V', {1021, 3375}},
        WalkCase{"uprightEdgeBetweenTheDots", RowLayout::FlowingRows, 2, 'H', {3495, 771}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RunCase {
    const char* name;
    std::int64_t size;
};

class ReadLoopRuns : public testing::TestWithParam<RunCase> {};

// Cut into runs or not, the read loop hands over the same records, the one that runs into the
// end included, and stops at the same place.
TEST_P(ReadLoopRuns, handOverTheRecordsOfTheRecordLoop) {
    const RunCase& c = GetParam();
    FixtureFolder folder;
    std::mt19937_64 random(static_cast<std::uint64_t>(c.size));
    const QString path = folder.write("bild.dov", randomFile(c.size, 16, 'H', Ink::Dense, random));

    std::vector<std::pair<std::int64_t, GraphicRecord>> byRecord;
    TextGraphicFile recordFile;
    ASSERT_TRUE(recordFile.open(QFile::encodeName(path)));
    recordFile.get(1);
    ReadLoop::run(recordFile, [&](std::int64_t recordNo, const GraphicRecord& record) {
        byRecord.emplace_back(recordNo, record);
    });

    std::vector<std::pair<std::int64_t, GraphicRecord>> byRun;
    TextGraphicFile runFile;
    ASSERT_TRUE(runFile.open(QFile::encodeName(path)));
    runFile.get(1);
    int runs = 0;
    ReadLoop::runBlocks(
        runFile, [] { return true; },
        [&](std::int64_t firstRecordNo, std::span<const std::uint8_t> bytes) {
            ++runs;
            EXPECT_FALSE(bytes.empty());
            EXPECT_EQ(bytes.size() % 16, 0u);
            for (std::size_t at = 0; at + 16 <= bytes.size(); at += 16) {
                GraphicRecord record;
                std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), 16,
                            record.bytes.begin());
                byRun.emplace_back(firstRecordNo + static_cast<std::int64_t>(at / 16), record);
            }
        });

    ASSERT_EQ(byRun.size(), byRecord.size());
    for (std::size_t i = 0; i < byRun.size(); ++i) {
        EXPECT_EQ(byRun[i].first, byRecord[i].first);
        EXPECT_EQ(byRun[i].second.bytes, byRecord[i].second.bytes) << "record " << byRun[i].first;
    }
    EXPECT_TRUE(runFile.eof());
    EXPECT_FALSE(runFile.readError().has_value());
    // Whole blocks go over at once, not record by record.
    EXPECT_LE(runs, 2 + c.size / (1 << 20));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReadLoopRuns,
                         testing::Values(RunCase{"empty", 0}, RunCase{"partialHeader", 9},
                                         RunCase{"headerOnly", 16}, RunCase{"seventeen", 17},
                                         RunCase{"forty", 40},
                                         RunCase{"justUnderABlock", (1 << 20) - 1},
                                         RunCase{"oneBlock", 1 << 20},
                                         RunCase{"blockAndRecord", (1 << 20) + 16},
                                         RunCase{"twoBlocksAndPart", (2 << 20) + 7}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
