// The preview takes short cuts: it reads only the records whose dots can land on the surface,
// finds the last nonzero byte from the end of the file (skipping holes, mapping long runs of
// zeros) and works the bit count out from the size. Here it is held against the plain
// step-by-step preview on random files of every kind, size and header, on files whose last ink
// lies anywhere and around holes, on the samples and the fuzzers' inputs, and on files that
// change between two previews.

#include "oracle/referencepreview.h"
#include "preview/preview.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/recordingpicturesurface.h"
#include "support/resulttexts.h"
#include "support/sparsefile.h"

#include "format/graphicrecord.h"
#include "format/headerrecord.h"
#include "format/readloop.h"
#include "format/textgraphicfile.h"
#include "oracle/referencewalk.h"
#include "preview/previewwalk.h"

#include <QFile>

#include "preview/windowmeasures.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using testcases::PrintTo;
using Dot = RecordingPictureSurface::Dot;

// Ausgabe and Bild1 as the window has them, in twips.
constexpr PictureSurface::Extent kAusgabe = WindowMeasures::kAusgabe;
constexpr PictureSurface::Extent kBild1 = WindowMeasures::kBild1;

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

/// Previews `request` both ways, from the lastInkBit a preview before left, and expects every
/// output alike: the problem and its message, the picture, imageExtent, lastInkBit, bitCounter,
/// the dots that land on Ausgabe in drawing order and the info line. Returns the preview's
/// result.
PreviewResult expectSameAsPlain(const PreviewRequest& request, std::int64_t lastInkBitBefore) {
    VisibleDots plainAusgabe;
    RecordingPictureSurface plainBild1(kBild1);
    const PreviewResult plain =
        ReferencePreview::run(request, lastInkBitBefore, plainAusgabe, plainBild1);

    RecordingPictureSurface fastAusgabe(kAusgabe);
    RecordingPictureSurface fastBild1(kBild1);
    const PreviewResult fast = Preview::run(request, lastInkBitBefore, fastAusgabe, fastBild1);

    EXPECT_EQ(fast.problem, plain.problem);
    EXPECT_EQ(ResultTexts::message(fast), ResultTexts::message(plain));
    EXPECT_EQ(fast.picture, plain.picture);
    EXPECT_EQ(fast.imageExtent, plain.imageExtent);
    EXPECT_EQ(fast.lastInkBit, plain.lastInkBit);
    EXPECT_EQ(fast.bitCounter, plain.bitCounter);
    EXPECT_EQ(fastAusgabe.clsCount(), plainAusgabe.clsCount);
    EXPECT_EQ(fastAusgabe.dots(), plainAusgabe.dots);
    EXPECT_EQ(fastBild1.calls(), plainBild1.calls());
    return fast;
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
                expectSameAsPlain(request, kLastInkBitBefore);
                if (testing::Test::HasFailure()) {
                    return;  // one variant's differences are enough to read
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(KindsAndSizes, PreviewEquivalence, testing::ValuesIn(sizeCases()),
                         testcases::caseName);

// ---- Where the last ink lies, and holes around it -------------------------------------------

enum class Placement {
    /// In the records whose dots land on the surface.
    Head,
    Middle,
    LastRecord,
    /// In the bytes of a partial last record.
    PartialLastRecord,
    /// Nowhere: no data byte is inked, so lastInkBit stays what it was.
    Nowhere,
};

enum class Storage {
    /// Every byte written, the zeros too.
    Written,
    /// Nothing written after the last ink: the file is lengthened with a hole.
    HoleAfter,
    /// Written, then holes punched before and after the last ink.
    Punched,
};

struct PlacementCase {
    std::string name;
    const char* kind;
    std::uint8_t rowBytes;
    char orientation;
    Placement placement;
    Storage storage;
};

constexpr std::int64_t kPlacedSize = 640 << 10;
// The first data bytes are random: the head draws many dots and moves lastInkBit on.
constexpr std::int64_t kDenseHead = 2000;

std::vector<PlacementCase> placementCases() {
    const std::pair<const char*, Placement> placements[] = {
        {"head", Placement::Head},
        {"middle", Placement::Middle},
        {"lastRecord", Placement::LastRecord},
        {"partialLastRecord", Placement::PartialLastRecord},
        {"nowhere", Placement::Nowhere}};
    const std::pair<const char*, Storage> storages[] = {{"written", Storage::Written},
                                                        {"holeAfter", Storage::HoleAfter},
                                                        {"punched", Storage::Punched}};
    std::vector<PlacementCase> cases;
    for (const char* kind : {"dov", "sty", "kle"}) {
        for (const std::uint8_t rowBytes : {0, 1, 255}) {
            for (const char orientation : {'H', 'V'}) {
                for (const auto& [placementName, placement] : placements) {
                    for (const auto& [storageName, storage] : storages) {
                        cases.push_back({std::string(kind) + "_rowBytes" +
                                             std::to_string(rowBytes) + "_" + orientation + "_" +
                                             placementName + "_" + storageName,
                                         kind, rowBytes, orientation, placement, storage});
                    }
                }
            }
        }
    }
    return cases;
}

class PreviewInkPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(PreviewInkPlacement, givesWhatThePlainWalkGives) {
    const PlacementCase& c = GetParam();
    const std::int64_t size =
        c.placement == Placement::PartialLastRecord ? kPlacedSize + 7 : kPlacedSize;
    std::int64_t lastInk = -1;  // file offset
    switch (c.placement) {
        case Placement::Head:
            lastInk = 16 + kDenseHead - 1;
            break;
        case Placement::Middle:
            // The last byte of a page: where holes follow, the last byte before one.
            lastInk = size / 2 - 1;
            break;
        case Placement::LastRecord:
            lastInk = size - 5;
            break;
        case Placement::PartialLastRecord:
            lastInk = size - 2;
            break;
        case Placement::Nowhere:
            break;
    }
    FixtureFolder folder;
    const QString name = QStringLiteral("bild.") + QLatin1String(c.kind);
    const QString path = folder.filePath(name);
    {
        SparseFile file(path);
        ASSERT_TRUE(file.isOpen());
        if (c.storage != Storage::HoleAfter) {
            file.writeZeros(0, size);
        }
        std::mt19937_64 random(seedOf(c.name));
        QByteArray head =
            randomFile(16 + kDenseHead, c.rowBytes, c.orientation, Ink::Dense, random);
        if (c.placement != Placement::Head) {
            head = head.left(16);  // no ink in the data but the last
        }
        file.write(0, head);
        if (lastInk > 16 + kDenseHead || (lastInk >= 0 && c.placement != Placement::Head)) {
            file.write(lastInk, QByteArray(1, '\x81'));
        }
        if (c.storage == Storage::HoleAfter) {
            file.resize(size);
        }
        if (c.storage == Storage::Punched) {
            const std::int64_t inkPage = lastInk < 0 ? size : lastInk / 4096 * 4096;
            // Holes may be missing where the file system cannot punch them: then the zeros
            // stay written, which the case also holds for.
            if (inkPage > 65536) {
                file.punchHole(65536, inkPage - 65536);
            }
            if (lastInk >= 0 && size - (inkPage + 4096) > 4096) {
                file.punchHole(inkPage + 4096, size - (inkPage + 4096) - 4096);
            }
        }
    }
    if (c.storage == Storage::HoleAfter) {
        // The file holds less data than its size: its end is a hole.
        const std::int64_t data = SparseFile::dataBytes(path);
        EXPECT_LT(data, size / 2) << "the hole after the ink is written out";
    }
    expectSameAsPlain({folder.path(), name, {}, {}}, 8 * 777);
}

INSTANTIATE_TEST_SUITE_P(KindsLayoutsAndHoles, PreviewInkPlacement,
                         testing::ValuesIn(placementCases()), testcases::caseName);

// ---- Large files: several mapped windows, large holes, many stretches ----------------------

struct LargeCase {
    const char* name;
    const char* kind;
    std::uint8_t rowBytes;
    std::function<void(SparseFile&)> make;
};

QByteArray headOf(std::uint8_t rowBytes, char orientation, std::int64_t dataBytes) {
    std::mt19937_64 random(rowBytes * 131 + orientation);
    return randomFile(16 + dataBytes, rowBytes, orientation, Ink::Sparse, random);
}

class PreviewLargeFile : public testing::TestWithParam<LargeCase> {};

TEST_P(PreviewLargeFile, givesWhatThePlainWalkGives) {
    const LargeCase& c = GetParam();
    FixtureFolder folder;
    const QString name = QStringLiteral("gross.") + QLatin1String(c.kind);
    {
        SparseFile file(folder.filePath(name));
        ASSERT_TRUE(file.isOpen());
        c.make(file);
    }
    expectSameAsPlain({folder.path(), name, {}, {}}, 0);
}

constexpr std::int64_t MiB = 1 << 20;

INSTANTIATE_TEST_SUITE_P(
    Shapes, PreviewLargeFile,
    testing::Values(
        // 19 MiB of written zeros after the last ink: read steps, then mapped windows.
        LargeCase{"zerosAfterInk", "dov", 16,
                  [](SparseFile& file) {
                      file.writeZeros(0, 20 * MiB + 9);
                      file.write(0, headOf(16, 'H', 8000));
                      file.write(MiB + 1, QByteArray(1, '\x10'));
                  }},
        LargeCase{"zerosAfterInkFlowing", "sty", 0,
                  [](SparseFile& file) {
                      file.writeZeros(0, 12 * MiB);
                      file.write(0, headOf(0, 'V', 100));
                      file.write(4 * MiB - 1, QByteArray(1, '\x01'));
                  }},
        // Ink after a hole of 30 MiB and before one of 18 MiB.
        LargeCase{"inkBetweenHoles", "kif", 255,
                  [](SparseFile& file) {
                      file.resize(48 * MiB + 3);
                      file.write(0, headOf(255, 'H', 60000));
                      file.write(30 * MiB + 77, QByteArray(1, '\x42'));
                  }},
        // One written page every 64 KiB, zeros but for the first.
        LargeCase{"manyStretches", "arb", 1,
                  [](SparseFile& file) {
                      file.resize(8 * MiB);
                      for (std::int64_t at = 0; at < 8 * MiB; at += 64 << 10) {
                          file.writeZeros(at, 4096);
                      }
                      file.write(0, headOf(1, 'V', 3000));
                  }},
        // Data to the very end.
        LargeCase{"denseToTheEnd", "kle", 16,
                  [](SparseFile& file) {
                      std::mt19937_64 random(5);
                      file.write(0, randomFile(6 * MiB + 5, 16, 'H', Ink::Dense, random));
                  }}),
    testcases::caseName);

// ---- The samples and the fuzzers' inputs -----------------------------------------------------

struct KeptFile {
    std::string name;
    std::filesystem::path path;
    /// Bytes before the file: the preview fuzzer's inputs start with five of its choices.
    std::size_t skip;
};

std::vector<KeptFile> keptFiles() {
    const std::filesystem::path source(BB_SOURCE_DIR);
    const std::pair<const char*, std::size_t> folders[] = {{"samples", 0},
                                                           {"fuzz/corpus/reader", 0},
                                                           {"fuzz/regressions/reader", 0},
                                                           {"fuzz/corpus/preview", 5}};
    std::vector<KeptFile> files;
    for (const auto& [folder, skip] : folders) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(source / folder, error)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            std::string name = std::string(folder) + "_" + entry.path().filename().string();
            std::replace_if(
                name.begin(), name.end(),
                [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
            files.push_back({name, entry.path(), skip});
        }
    }
    std::sort(files.begin(), files.end(),
              [](const KeptFile& a, const KeptFile& b) { return a.name < b.name; });
    return files;
}

class PreviewKeptFile : public testing::TestWithParam<KeptFile> {};

TEST_P(PreviewKeptFile, givesWhatThePlainWalkGivesAsEveryKind) {
    QFile kept(QString::fromStdString(GetParam().path.string()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray bytes = kept.readAll().mid(static_cast<qsizetype>(GetParam().skip));
    FixtureFolder folder;
    for (const char* kind : {"dov", "arb", "sty", "kle", "kif", "STY"}) {
        SCOPED_TRACE(kind);
        const QString name = QStringLiteral("bild.") + QLatin1String(kind);
        folder.write(name, bytes);
        expectSameAsPlain({folder.path(), name, {}, {}}, 8 * 12345);
    }
}

INSTANTIATE_TEST_SUITE_P(SamplesAndCorpus, PreviewKeptFile, testing::ValuesIn(keptFiles()),
                         testcases::caseName);

TEST(PreviewKeptFiles, areThere) {
    // The table above is read from the source tree: an empty one would test nothing.
    EXPECT_GT(keptFiles().size(), 40u);
}

// ---- Files that change between two previews --------------------------------------------------

struct ChangeCase {
    const char* name;
    std::function<void(SparseFile&)> change;
};

class PreviewChangedFile : public testing::TestWithParam<ChangeCase> {};

// The second preview sees the file as it is then, whatever the first one found; it starts
// from the lastInkBit the first one left, as the window does.
TEST_P(PreviewChangedFile, givesWhatThePlainWalkGivesBeforeAndAfter) {
    const ChangeCase& c = GetParam();
    for (const char* kind : {"dov", "sty"}) {
        SCOPED_TRACE(kind);
        FixtureFolder folder;
        const QString name = QStringLiteral("bild.") + QLatin1String(kind);
        const QString path = folder.filePath(name);
        {
            SparseFile file(path);
            file.writeZeros(0, MiB);
            file.write(0, headOf(3, 'H', 5000));
            file.write(900 << 10, QByteArray(1, '\x0F'));
        }
        const PreviewRequest request{folder.path(), name, {}, {}};
        const PreviewResult before = expectSameAsPlain(request, 0);
        ASSERT_EQ(before.lastInkBit, 8 * ((900 << 10) - 16));
        {
            SparseFile changed(path, SparseFile::Opening::Existing);
            ASSERT_TRUE(changed.isOpen());
            c.change(changed);
        }
        expectSameAsPlain(request, before.lastInkBit);
    }
}

QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray bytes;
    for (const int value : values) {
        bytes.append(static_cast<char>(value));
    }
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PreviewChangedFile,
    testing::Values(
        ChangeCase{"shrinksIntoTheHead", [](SparseFile& file) { file.resize(1000); }},
        ChangeCase{"shrinksToBeforeTheInk", [](SparseFile& file) { file.resize(800 << 10); }},
        ChangeCase{"shrinksToAPartialRecord",
                   [](SparseFile& file) { file.resize((900 << 10) + 9); }},
        ChangeCase{"shrinksToTheHeader", [](SparseFile& file) { file.resize(16); }},
        ChangeCase{"isEmptied", [](SparseFile& file) { file.resize(0); }},
        ChangeCase{"growsWithAHole", [](SparseFile& file) { file.resize(64 * MiB); }},
        ChangeCase{"growsWithInk",
                   [](SparseFile& file) {
                       file.write(3 * MiB + 5, bytesOf({0x80, 0, 0x01}));
                   }},
        ChangeCase{"losesItsInk", [](SparseFile& file) { file.write(900 << 10, bytesOf({0})); }},
        ChangeCase{"getsAnotherHeader",
                   [](SparseFile& file) {
                       file.write(0, bytesOf({0, 0, 'V'}));
                   }}),
    testcases::caseName);

struct WalkCase {
    const char* name;
    RowLayout layout;
    std::uint8_t rowBytes;
    char orientation;
    PictureSurface::Extent extent;
};

/// Both layouts, both orientations and rowBytes 0, 1, 16 and 255 on the window's surface,
/// then `more`.
std::vector<WalkCase> withWindowLayouts(std::initializer_list<WalkCase> more) {
    std::vector<WalkCase> cases = {
        WalkCase{"recordRowsUpright", RowLayout::RecordRows, 16, 'H', kAusgabe},
        WalkCase{"recordRowsTurned", RowLayout::RecordRows, 3, 'x', kAusgabe},
        WalkCase{"flowing0Upright", RowLayout::FlowingRows, 0, 'H', kAusgabe},
        WalkCase{"flowing0Turned", RowLayout::FlowingRows, 0, 'V', kAusgabe},
        WalkCase{"flowing1Upright", RowLayout::FlowingRows, 1, 'H', kAusgabe},
        WalkCase{"flowing16Turned", RowLayout::FlowingRows, 16, 'V', kAusgabe},
        WalkCase{"flowing255Upright", RowLayout::FlowingRows, 255, 'H', kAusgabe},
        WalkCase{"flowing255Turned", RowLayout::FlowingRows, 255, 'V', kAusgabe},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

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
    testing::ValuesIn(withWindowLayouts({
        WalkCase{"flowing5Upright", RowLayout::FlowingRows, 5, 'H', kAusgabe},
        // Surfaces of other sizes move the edges: a small one, one too small for any
        // dot, and one where the turned picture's upper columns fall off the top.
        WalkCase{"recordRowsSmallSurface", RowLayout::RecordRows, 16, 'H', {1000, 700}},
        WalkCase{"flowing7TurnedSmallSurface", RowLayout::FlowingRows, 7, 'V', {900, 1200}},
        WalkCase{"recordRowsNoRoom", RowLayout::RecordRows, 16, 'V', {300, 100}},
        WalkCase{"flowing0Huge", RowLayout::FlowingRows, 0, 'H', {1 << 30, 1 << 30}},
        // Edges that fall between a row's two dots (7 twips apart), at row offset 620.
        WalkCase{"turnedEdgeBetweenTheDots", RowLayout::RecordRows, 16, 'V', {1021, 3375}},
        WalkCase{"uprightEdgeBetweenTheDots", RowLayout::FlowingRows, 2, 'H', {3495, 771}},
    })),
    testcases::caseName);

class ShownBytesBound : public testing::TestWithParam<WalkCase> {};

// No byte after the bound lands on the surface, and the row just before it does: the preview
// reads exactly the records that can show.
TEST_P(ShownBytesBound, endsWithTheLastRowThatShows) {
    const WalkCase& c = GetParam();
    const HeaderRecord header = HeaderRecord::fromRecord(
        GraphicRecord{{c.rowBytes, 0, static_cast<std::uint8_t>(c.orientation)}});
    std::int64_t lastInkBit = 0;
    RecordingPictureSurface probe(c.extent);
    const std::int64_t bound = PreviewWalk(c.layout, header, probe, lastInkBit).shownBytesBound();
    ASSERT_GT(bound, 0);
    ASSERT_LT(bound, 1 << 20);
    // The bytes of one row: a record, rowBytes bytes, or one byte of the row that never ends.
    const std::int64_t row = c.layout == RowLayout::RecordRows ? 16
                             : c.rowBytes == 0                 ? 1
                                                               : c.rowBytes;
    const std::int64_t records = (bound + 4 * 256 + 15) / 16;
    const auto dotsWhenInked = [&](std::int64_t from, std::int64_t to) {
        QByteArray data(static_cast<qsizetype>(16 * records), '\0');
        for (std::int64_t i = from; i < to; ++i) {
            data[static_cast<qsizetype>(i)] = '\xFF';
        }
        std::int64_t inkBit = 0;
        RecordingPictureSurface surface(c.extent);
        PreviewWalk walk(c.layout, header, surface, inkBit);
        walk.visitRun(2, {reinterpret_cast<const std::uint8_t*>(data.constData()),
                          static_cast<std::size_t>(data.size())});
        return surface.dots().size();
    };
    EXPECT_EQ(dotsWhenInked(bound, 16 * records), 0u);
    EXPECT_GT(dotsWhenInked(bound - row, bound), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    LayoutsAndSurfaces, ShownBytesBound,
    testing::ValuesIn(withWindowLayouts({
        WalkCase{"recordRowsSmallSurface", RowLayout::RecordRows, 16, 'H', {1000, 700}},
        // Turned on a surface less high than the baseline only columns far up
        // show, and narrow rows may show nothing: there the bound is a bound only.
        WalkCase{"flowing7TurnedNarrowSurface", RowLayout::FlowingRows, 7, 'V', {900, 3375}},
    })),
    testcases::caseName);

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
                         testcases::caseName);

}  // namespace
