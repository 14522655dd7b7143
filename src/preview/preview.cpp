#include "preview/preview.h"

#include "format/headerrecord.h"
#include "format/inksearch.h"
#include "format/safefile.h"
#include "format/textgraphicfile.h"
#include "preview/infoline.h"
#include "preview/picturesurface.h"
#include "preview/previewwalk.h"
#include "preview/rowestimate.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <limits>
#include <vector>

namespace {

/// An upright picture of 64 KiB: rows of ink down its left side, zeros, and ink in its last
/// record, so that a preview of it draws, reads a head and finds the last ink from the end.
std::vector<std::uint8_t> rehearsalPicture() {
    constexpr std::size_t kRecords = 4096;
    std::vector<std::uint8_t> bytes(kRecords * GraphicRecord::kSize, 0);
    constexpr std::array<std::uint8_t, 16> kHeader = {16,  0,   'H', 0,   'P', 'r',  'o',  'b',
                                                      'e', ' ', ' ', ' ', 0,   0x26, 0x12, 0x24};
    std::copy(kHeader.begin(), kHeader.end(), bytes.begin());
    for (std::size_t record = 1; record < 256; record += 2) {
        bytes[record * GraphicRecord::kSize] = 0xA5;
    }
    bytes.back() = 0x01;
    return bytes;
}

}  // namespace

namespace Preview {

void rehearse(PictureSurface& ausgabe, PictureSurface& bild1) {
    const int fd = ::memfd_create("bildbetrachter-probe", MFD_CLOEXEC);
    if (fd < 0) {
        return;
    }
    const std::vector<std::uint8_t> bytes = rehearsalPicture();
    // Opened again by its name in /proc, as a clicked file is opened by its path; the name
    // shown carries the kind tag.
    if (SafeFile::writeAll(fd,
                           QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())))) {
        const QByteArray name = QByteArray::number(fd);
        run({QStringLiteral("/proc/self/fd"), QStringLiteral("probe.dov"),
             QByteArrayLiteral("/proc/self/fd"), name},
            0, ausgabe, bild1);
    }
    ::close(fd);
}

PreviewResult run(const PreviewRequest& request, std::int64_t lastInkBit, PictureSurface& ausgabe,
                  PictureSurface& bild1, const Progress& progress) {
    PreviewResult result;
    result.picture = PictureFile::join(request.folder, request.fileName, request.nativeFolder,
                                       request.nativeFileName);
    result.lastInkBit = lastInkBit;
    const KindTag kind = result.picture.kind();
    auto fail = [&result](PreviewProblem problem) {
        result.problem = problem;
        return result;
    };

    TextGraphicFile file;
    if (auto opened = file.open(result.picture.nativePath); !opened) {
        return fail({PreviewProblem::Kind::File, opened.error()});
    }
    // One page holds the header and the first 255 records: all that shows of most pictures.
    file.limitBlock(1);
    const HeaderRecord header = HeaderRecord::fromRecord(file.get(1));
    if (file.readError()) {
        return fail({PreviewProblem::Kind::File, *file.readError()});
    }

    InfoLine::draw(bild1, header);
    ausgabe.Cls();
    PreviewWalk walk(kind.layout(), header, ausgabe, result.lastInkBit);

    // The head: every record whose dots may land on the surface, read and drawn; of the rest
    // only the last nonzero byte matters.
    file.limitBlock(GraphicRecord::kSize + walk.shownBytesBound());
    InkSearch::Walk search;
    search.progressInterval = kProgressRecords;
    search.inHead = [&walk] { return !walk.pastTheSurface(); };
    search.visitHead = [&walk](std::int64_t recordNo, std::span<const std::uint8_t> bytes) {
        walk.visitRun(recordNo, bytes);
    };
    const InkSearch::Outcome ink = InkSearch::lastInk(file, progress, search);
    if (ink.lastOffset >= 0) {
        result.lastInkBit = 8 * (ink.lastOffset - GraphicRecord::kSize);
    }
    result.bitCounter = 8 * GraphicRecord::kSize * ink.records;
    if (file.readError()) {
        return fail({PreviewProblem::Kind::File, *file.readError()});
    }
    if (ink.cancelled) {
        return fail({PreviewProblem::Kind::Cancelled, {}});
    }

    result.imageExtent = RowEstimate::imageExtent(result.lastInkBit, header.rowBytes, kind);
    if (!result.imageExtent) {
        return fail({PreviewProblem::Kind::NoRowBytes, {}});
    }
    return result;
}

}  // namespace Preview
