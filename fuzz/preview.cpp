// The preview of a clicked file, compared with the plain preview that the tests hold it against
// too (oracle/referencepreview): the same dots, bit counts, row estimate and problem, and the
// info line, also as worked out from the header's bytes alone. The plain preview reads through
// TextGraphicFile::get, which the reader target checks against the bytes. The input's first
// byte picks the kind tag and the surface, the next four the lastInkBit that an earlier preview
// left; the rest is the file.

#include "preview/preview.h"
#include "fuzz/countingpicturesurface.h"
#include "fuzz/filemodel.h"
#include "fuzz/fuzzcheck.h"
#include "fuzz/fuzztargets.h"
#include "fuzz/scratchfolder.h"
#include "messages/previewmessages.h"
#include "oracle/opendescriptors.h"
#include "oracle/referencepreview.h"
#include "preview/windowmeasures.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace {

// The kind tag is the name's last three characters, case included: the five listed kinds, and
// names that differ from two of them only in case, or are no kind at all.
constexpr std::array<const char*, 8> kFileNames = {
    "bild.dov", "bild.arb", "bild.sty", "bild.kle", "bild.kif", "bild.STY", "bild.Kle", "bild.txt",
};

constexpr PictureSurface::Extent kAusgabe = WindowMeasures::kAusgabe;
constexpr PictureSurface::Extent kBild1 = WindowMeasures::kBild1;
constexpr PictureSurface::Extent kUnbounded{std::numeric_limits<std::int64_t>::max(),
                                            std::numeric_limits<std::int64_t>::max()};

/// The input's first five bytes; missing ones count as 0.
struct Choices {
    Choices(const std::uint8_t* data, std::size_t size) {
        std::array<std::uint8_t, kLength> head{};
        std::memcpy(head.data(), data, std::min(size, kLength));
        fileName = kFileNames[head[0] % kFileNames.size()];
        // The window's surface shows part of a large picture only; an unbounded one all of it.
        ausgabe = (head[0] & 0x08) != 0 ? kUnbounded : kAusgabe;
        // Bit 0x10 is left unused: a preview is not told the extent the window held before.
        std::uint32_t bytesBefore = 0;
        std::memcpy(&bytesBefore, head.data() + 1, sizeof bytesBefore);
        // lastInkBit only ever holds 8 × the position of some file's byte.
        lastInkBit = std::int64_t{8} * bytesBefore;
    }

    static constexpr std::size_t kLength = 5;
    const char* fileName = nullptr;
    PictureSurface::Extent ausgabe{};
    std::int64_t lastInkBit = 0;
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

std::string problemText(const std::optional<PreviewProblem>& problem, const QString& path) {
    return problem ? PreviewMessages::message(*problem, path).toStdString() : "no problem";
}

RunResult runOnce(const PreviewRequest& request, std::int64_t lastInkBitBefore,
                  const FileModel& model, const Choices& choices) {
    CountingPictureSurface ausgabe(choices.ausgabe);
    CountingPictureSurface bild1(kBild1);
    const PreviewResult result = Preview::run(request, lastInkBitBefore, ausgabe, bild1);
    // The plain walk draws every dot whatever the extent; its surface counts those outside
    // apart, which the preview may leave out.
    CountingPictureSurface plainAusgabe(choices.ausgabe);
    CountingPictureSurface plainBild1(kBild1);
    const PreviewResult plain =
        ReferencePreview::run(request, lastInkBitBefore, plainAusgabe, plainBild1);

    const QString path = request.folder + QLatin1Char('/') + request.fileName;
    FUZZ_CHECK(result.picture.selectedPath == path, result.picture.selectedPath.toStdString());
    FUZZ_CHECK(result.picture == plain.picture, result.picture.nativePath.toStdString());

    // The file always opens, so both surfaces are cleared once and drawn on.
    FUZZ_CHECK(bild1.clsCount() == 1 && ausgabe.clsCount() == 1, "each surface cleared once");
    FUZZ_CHECK(bild1.lineEndCount() == 1, "the info line is one line");
    // The info line also as worked out from the header's bytes alone.
    const QString infoLine = model.infoLine() + QLatin1Char('\n');
    FUZZ_CHECK(bild1.text() == plainBild1.text() && bild1.text() == infoLine,
               "info line \"" + bild1.text().toStdString() + "\", expected \"" +
                   infoLine.toStdString() + "\"");
    FUZZ_CHECK(bild1.dotsInside() + bild1.dotsOutside() == 0, "dots on the info line");
    FUZZ_CHECK(ausgabe.printCount() == 0, "text printed on the picture");

    const std::string dots = std::to_string(ausgabe.dotsInside()) + " dots inside and " +
                             std::to_string(ausgabe.dotsOutside()) + " outside, expected " +
                             std::to_string(plainAusgabe.dotsInside()) + " and at most " +
                             std::to_string(plainAusgabe.dotsOutside());
    FUZZ_CHECK(ausgabe.dotsInside() == plainAusgabe.dotsInside() &&
                   ausgabe.dotSum() == plainAusgabe.dotSum(),
               dots);
    FUZZ_CHECK(ausgabe.dotsOutside() <= plainAusgabe.dotsOutside(), dots);

    // A file without ink keeps the lastInkBit of the preview before.
    FUZZ_CHECK(
        result.lastInkBit == plain.lastInkBit,
        std::to_string(result.lastInkBit) + ", expected " + std::to_string(plain.lastInkBit));
    FUZZ_CHECK(
        result.bitCounter == plain.bitCounter,
        std::to_string(result.bitCounter) + " bits, expected " + std::to_string(plain.bitCounter));

    // Only the record-row rule can fail here, on a rowBytes of 0.
    FUZZ_CHECK(!plain.problem || plain.problem->kind == PreviewProblem::Kind::NoRowBytes,
               "the plain preview: " + problemText(plain.problem, path));
    FUZZ_CHECK(result.problem == plain.problem, problemText(result.problem, path) + ", expected " +
                                                    problemText(plain.problem, path));
    FUZZ_CHECK(result.imageExtent == plain.imageExtent,
               std::to_string(result.imageExtent.value_or(-1)) + ", expected " +
                   std::to_string(plain.imageExtent.value_or(-1)));
    if (result.problem) {
        const QString message = PreviewMessages::message(*result.problem, path);
        FUZZ_CHECK(message.contains(path), message.toStdString());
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
    const OpenDescriptors descriptorsBefore = OpenDescriptors::take();

    ScratchFolder& folder = ScratchFolder::forProcess();
    const QString fileName = QString::fromLatin1(choices.fileName);
    folder.write(fileName, fileData, fileSize);
    const FileModel model(fileData, fileSize);

    const PreviewRequest request{folder.path(), fileName, {}, {}};
    // Clicking the same file again starts from the lastInkBit the first click left.
    const RunResult first = runOnce(request, choices.lastInkBit, model, choices);
    const RunResult second = runOnce(request, first.lastInkBit, model, choices);
    FUZZ_CHECK(first == second, "the same file previewed twice gave two results");

    FuzzCheck::expectDescriptorsAsBefore(descriptorsBefore);
}

}  // namespace FuzzTargets
