// The preview of a clicked file, compared with the dots, the info line and the row estimate
// worked out here from the file's bytes alone. The input's first byte picks the kind tag and
// the surface, the next four the lastInkBit that an earlier preview left; the rest is the file.

#include "preview/preview.h"
#include "fuzz/countingpicturesurface.h"
#include "fuzz/filemodel.h"
#include "fuzz/fuzzcheck.h"
#include "fuzz/fuzztargets.h"
#include "fuzz/scratchfolder.h"
#include "messages/previewmessages.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace {

struct Kind {
    const char* fileName;
    bool flowing;
    bool kle;
};

// The kind tag is the name's last three characters, case included: only "sty" and "kif" flow,
// only "kle" estimates from the bit count.
constexpr std::array<Kind, 8> kKinds = {{
    {"bild.dov", false, false},
    {"bild.arb", false, false},
    {"bild.sty", true, false},
    {"bild.kle", false, true},
    {"bild.kif", true, false},
    {"bild.STY", false, false},
    {"bild.Kle", false, false},
    {"bild.txt", false, false},
}};

constexpr PictureSurface::Extent kAusgabe{3495, 3375};
constexpr PictureSurface::Extent kBild1{3495, 255};
constexpr PictureSurface::Extent kUnbounded{std::numeric_limits<std::int64_t>::max(),
                                            std::numeric_limits<std::int64_t>::max()};

/// The input's first five bytes; missing ones count as 0.
struct Choices {
    Choices(const std::uint8_t* data, std::size_t size) {
        std::array<std::uint8_t, kLength> head{};
        std::memcpy(head.data(), data, std::min(size, kLength));
        kind = &kKinds[head[0] % kKinds.size()];
        // The window's surface shows part of a large picture only; an unbounded one all of it.
        ausgabe = (head[0] & 0x08) != 0 ? kUnbounded : kAusgabe;
        // Bit 0x10 is left unused: a preview is not told the extent the window held before.
        std::uint32_t bytesBefore = 0;
        std::memcpy(&bytesBefore, head.data() + 1, sizeof bytesBefore);
        // lastInkBit only ever holds 8 × the position of some file's byte.
        lastInkBit = std::int64_t{8} * bytesBefore;
    }

    static constexpr std::size_t kLength = 5;
    const Kind* kind = nullptr;
    PictureSurface::Extent ausgabe{};
    std::int64_t lastInkBit = 0;
};

/// What the preview of a file must give, worked out from its bytes by the drawing rules.
struct Expected {
    Expected(const FileModel& model, const Kind& kind, const CountingPictureSurface& ausgabe,
             std::int64_t lastInkBitBefore)
        : lastInkBit(lastInkBitBefore) {
        rowBytes = model.byteOf(1, 0);
        const std::uint8_t orientation = model.byteOf(1, 2);
        upright = orientation == 'H';
        infoLine = model.infoLine() + QLatin1Char('\n');

        // The read loop hands over records 2 to k + 1 of a file of k whole records, none when
        // even the header is short.
        const std::int64_t lastRecord = model.wholeRecords() == 0 ? 1 : model.wholeRecords() + 1;
        std::int64_t rowOffset = 40;
        std::int64_t byteColumn = 0;
        for (std::int64_t recordNo = 2; recordNo <= lastRecord; ++recordNo) {
            if (!kind.flowing) {
                rowOffset = 20 * recordNo;
            }
            for (int b = 1; b <= 16; ++b) {
                if (kind.flowing) {
                    ++byteColumn;
                    if (byteColumn == rowBytes + 1) {
                        byteColumn = 1;
                        rowOffset += 20;
                    }
                } else {
                    byteColumn = b;
                }
                const std::uint8_t value = model.byteOf(recordNo, b - 1);
                if (value != 0) {
                    lastInkBit = bitCounter;
                }
                for (int i = 1; i <= 8; ++i) {
                    const std::int64_t pos = 15 * i + 120 * byteColumn;
                    ++bitCounter;
                    if ((value & (0x80 >> (i - 1))) == 0) {
                        continue;
                    }
                    if (upright) {
                        dot(ausgabe, 300 + pos, 150 + rowOffset);
                        dot(ausgabe, 300 + pos, 157 + rowOffset);
                    } else {
                        const std::int64_t baseline = kind.flowing ? 2700 : 2200;
                        dot(ausgabe, 407 + rowOffset, baseline - pos);
                        dot(ausgabe, 400 + rowOffset, baseline - pos);
                    }
                }
            }
        }

        const std::int64_t inkedBytes = lastInkBit / 8 + 1;
        if (kind.flowing) {
            imageExtent = inkedBytes / (rowBytes + 1) + 2;
        } else if (rowBytes != 0) {
            // The "kle" rule replaces the record-row rule, which divides first.
            imageExtent = kind.kle ? lastInkBit / 128 : inkedBytes / rowBytes;
        }
    }

    void dot(const CountingPictureSurface& ausgabe, std::int64_t x, std::int64_t y) {
        if (ausgabe.contains(x, y)) {
            ++dotsInside;
            dotSum += CountingPictureSurface::dotMix(x, y);
        } else {
            ++dotsOutside;
        }
    }

    std::int64_t rowBytes = 0;
    bool upright = false;
    QString infoLine;
    std::int64_t lastInkBit = 0;
    std::int64_t bitCounter = 0;
    std::int64_t dotsInside = 0;
    std::int64_t dotsOutside = 0;
    std::uint64_t dotSum = 0;
    /// Empty where the record-row rule divides by a rowBytes of 0.
    std::optional<std::int64_t> imageExtent;
};

struct RunResult {
    std::optional<PreviewProblem> problem;
    std::optional<std::int64_t> imageExtent;
    std::int64_t lastInkBit = 0;
    std::int64_t bitCounter = 0;
    std::int64_t dotsInside = 0;
    std::uint64_t dotSum = 0;

    bool operator==(const RunResult&) const = default;
};

RunResult runOnce(const PreviewRequest& request, std::int64_t lastInkBitBefore,
                  const FileModel& model, const Choices& choices) {
    CountingPictureSurface ausgabe(choices.ausgabe);
    CountingPictureSurface bild1(kBild1);
    const Expected expected(model, *choices.kind, ausgabe, lastInkBitBefore);
    const PreviewResult result = Preview::run(request, lastInkBitBefore, ausgabe, bild1);

    const QString path = request.folder + QLatin1Char('/') + request.fileName;
    FUZZ_CHECK(result.picture.selectedPath == path, result.picture.selectedPath.toStdString());

    // The file always opens, so both surfaces are cleared once and drawn on.
    FUZZ_CHECK(bild1.clsCount() == 1 && ausgabe.clsCount() == 1, "each surface cleared once");
    FUZZ_CHECK(bild1.lineEndCount() == 1, "the info line is one line");
    FUZZ_CHECK(bild1.text() == expected.infoLine, "info line \"" + bild1.text().toStdString() +
                                                      "\", expected \"" +
                                                      expected.infoLine.toStdString() + "\"");
    FUZZ_CHECK(bild1.dotsInside() + bild1.dotsOutside() == 0, "dots on the info line");
    FUZZ_CHECK(ausgabe.printCount() == 0, "text printed on the picture");

    const std::string dots = std::to_string(ausgabe.dotsInside()) + " dots inside and " +
                             std::to_string(ausgabe.dotsOutside()) + " outside, expected " +
                             std::to_string(expected.dotsInside) + " and at most " +
                             std::to_string(expected.dotsOutside);
    FUZZ_CHECK(ausgabe.dotsInside() == expected.dotsInside && ausgabe.dotSum() == expected.dotSum,
               dots);
    FUZZ_CHECK(ausgabe.dotsOutside() <= expected.dotsOutside, dots);

    // A file without ink keeps the lastInkBit of the preview before.
    FUZZ_CHECK(
        result.lastInkBit == expected.lastInkBit,
        std::to_string(result.lastInkBit) + ", expected " + std::to_string(expected.lastInkBit));
    FUZZ_CHECK(result.bitCounter == expected.bitCounter, std::to_string(result.bitCounter) +
                                                             " bits, expected " +
                                                             std::to_string(expected.bitCounter));

    const std::string message =
        result.problem ? PreviewMessages::message(*result.problem, path).toStdString() : "";
    if (!expected.imageExtent) {
        FUZZ_CHECK(result.problem && result.problem->kind == PreviewProblem::Kind::NoRowBytes,
                   "a record-row file with rowBytes 0 was previewed: " + message);
        FUZZ_CHECK(QString::fromStdString(message).contains(path), message);
        FUZZ_CHECK(!result.imageExtent, "a failed preview gave an imageExtent");
    } else {
        FUZZ_CHECK(!result.problem, message);
        FUZZ_CHECK(result.imageExtent == expected.imageExtent,
                   std::to_string(result.imageExtent.value_or(-1)) + ", expected " +
                       std::to_string(*expected.imageExtent));
    }
    return {result.problem,    result.imageExtent,   result.lastInkBit,
            result.bitCounter, ausgabe.dotsInside(), ausgabe.dotSum()};
}

}  // namespace

namespace FuzzTargets {

void preview(const std::uint8_t* data, std::size_t size) {
    const Choices choices(data, size);
    const std::size_t skipped = std::min(size, Choices::kLength);
    const std::uint8_t* fileData = data + skipped;
    const std::size_t fileSize = size - skipped;
    const int freeBefore = FuzzCheck::lowestFreeDescriptor();

    ScratchFolder& folder = ScratchFolder::forProcess();
    const QString fileName = QString::fromLatin1(choices.kind->fileName);
    folder.write(fileName, fileData, fileSize);
    const FileModel model(fileData, fileSize);

    const PreviewRequest request{folder.path(), fileName, {}, {}};
    // Clicking the same file again starts from the lastInkBit the first click left.
    const RunResult first = runOnce(request, choices.lastInkBit, model, choices);
    const RunResult second = runOnce(request, first.lastInkBit, model, choices);
    FUZZ_CHECK(first == second, "the same file previewed twice gave two results");

    FUZZ_CHECK(FuzzCheck::lowestFreeDescriptor() == freeBefore, "a file was left open");
}

}  // namespace FuzzTargets
