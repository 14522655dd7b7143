// The preview takes short cuts on large files (whole blocks at a time, only the dots a surface
// can show); here it is held against the plain step-by-step preview on random files of every
// kind, size and header.

#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/recordingpicturesurface.h"
#include "support/referencepreview.h"
#include "viewer/preview.h"
#include "viewer/windowstate.h"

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

/// Reports no bounds, so the walk draws every dot, and keeps those Ausgabe would show.
class VisibleDots : public PictureSurface {
  public:
    Extent extent() const override {
        return {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()};
    }
    void Cls() override {
        dots.clear();
        ++clsCount;
    }
    void PSet(std::int64_t x, std::int64_t y) override {
        if (x >= 0 && y >= 0 && x < kAusgabe.width && y < kAusgabe.height) {
            dots.emplace_back(x, y);
        }
    }
    void Print(const QString&, LineEnd) override { ADD_FAILURE() << "text on Ausgabe"; }

    std::vector<Dot> dots;
    int clsCount = 0;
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

struct Outcome {
    std::optional<QString> message;
    WindowState state;
};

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
                std::mt19937_64 random(std::hash<std::string>{}(c.name) + variant);
                FixtureFolder folder;
                const QString name = QStringLiteral("bild.") + QLatin1String(c.kind);
                if (c.size >= 0) {
                    folder.write(name, randomFile(c.size, rowBytes, orientation, ink, random));
                }
                const PreviewRequest request{folder.path(), name, {}, {}};

                // A preview before this one left its values; the run must treat them alike.
                WindowState before;
                before.selectedPath = QStringLiteral("/alt/bild.dov");
                before.imageExtent = 41;
                before.lastInkBit = 8 * 777;

                Outcome plain{{}, before};
                VisibleDots plainAusgabe;
                RecordingPictureSurface plainBild1(kBild1);
                plain.message =
                    ReferencePreview::run(request, plain.state, plainAusgabe, plainBild1);

                Outcome fast{{}, before};
                RecordingPictureSurface fastAusgabe(kAusgabe);
                RecordingPictureSurface fastBild1(kBild1);
                fast.message = Preview::run(request, fast.state, fastAusgabe, fastBild1);

                EXPECT_EQ(fast.message, plain.message);
                EXPECT_EQ(fast.state.selectedPath, plain.state.selectedPath);
                EXPECT_EQ(fast.state.selectedNativePath, plain.state.selectedNativePath);
                EXPECT_EQ(fast.state.imageExtent, plain.state.imageExtent);
                EXPECT_EQ(fast.state.lastInkBit, plain.state.lastInkBit);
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

}  // namespace
