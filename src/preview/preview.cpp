#include "preview/preview.h"

#include "format/headerrecord.h"
#include "format/readloop.h"
#include "format/textgraphicfile.h"
#include "preview/infoline.h"
#include "preview/picturesurface.h"
#include "preview/previewwalk.h"
#include "preview/rowestimate.h"

namespace Preview {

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
    const HeaderRecord header = HeaderRecord::fromRecord(file.get(1));
    if (file.readError()) {
        return fail({PreviewProblem::Kind::File, *file.readError()});
    }

    InfoLine::draw(bild1, header);
    ausgabe.Cls();
    PreviewWalk walk(kind.layout(), header, ausgabe, result.lastInkBit);
    // The loop visits as many records as the file has whole ones, header included: the record
    // past the end, or the partial one, stands in for the header.
    const std::int64_t total = file.sizeAtOpen() / GraphicRecord::kSize;
    std::int64_t done = 0;
    std::int64_t nextReport = kProgressRecords;
    bool cancelled = false;
    ReadLoop::runBlocks(
        file, [&] { return !cancelled; },
        [&](std::int64_t firstRecordNo, std::span<const std::uint8_t> bytes) {
            walk.visitRun(firstRecordNo, bytes);
            done += static_cast<std::int64_t>(bytes.size()) / GraphicRecord::kSize;
            if (progress && done >= nextReport) {
                nextReport = done + kProgressRecords;
                cancelled = !progress(done, total);
            }
        });
    result.bitCounter = walk.bitCounter();
    if (file.readError()) {
        return fail({PreviewProblem::Kind::File, *file.readError()});
    }
    if (cancelled) {
        return fail({PreviewProblem::Kind::Cancelled, {}});
    }

    result.imageExtent = RowEstimate::imageExtent(result.lastInkBit, header.rowBytes, kind);
    if (!result.imageExtent) {
        return fail({PreviewProblem::Kind::NoRowBytes, {}});
    }
    return result;
}

}  // namespace Preview
