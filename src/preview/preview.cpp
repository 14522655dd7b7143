#include "preview/preview.h"

#include "format/headerrecord.h"
#include "format/kindtag.h"
#include "format/readloop.h"
#include "format/textgraphicfile.h"
#include "preview/infoline.h"
#include "preview/picturesurface.h"
#include "preview/previewwalk.h"
#include "preview/rowestimate.h"
#include "format/selectedpath.h"
#include "desktop/windowstate.h"

#include <QFile>

namespace {

QByteArray nativeOrEncoded(const QByteArray& native, const QString& text) {
    return native.isEmpty() ? QFile::encodeName(text) : native;
}

}  // namespace

std::optional<QString> Preview::run(const PreviewRequest& request, WindowState& state,
                                    PictureSurface& ausgabe, PictureSurface& bild1,
                                    const Progress& progress) {
    state.selectedPath = SelectedPath::join(request.folder, request.fileName);
    state.selectedNativePath =
        SelectedPath::join(nativeOrEncoded(request.nativeFolder, request.folder),
                           nativeOrEncoded(request.nativeFileName, request.fileName));
    const KindTag kind = KindTag::fromPath(state.selectedPath);

    TextGraphicFile file;
    if (const auto error = file.open(state.selectedNativePath)) {
        return error->message(state.selectedPath);
    }
    const HeaderRecord header = HeaderRecord::fromRecord(file.get(1));
    if (file.readError()) {
        return file.readError()->message(state.selectedPath);
    }

    InfoLine::draw(bild1, header);
    ausgabe.Cls();
    PreviewWalk walk(kind.layout(), header, ausgabe, state.lastInkBit);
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
    if (file.readError()) {
        return file.readError()->message(state.selectedPath);
    }
    if (cancelled) {
        return QStringLiteral("Die Vorschau von „%1“ wurde abgebrochen.").arg(state.selectedPath);
    }

    const auto extent = RowEstimate::imageExtent(state.lastInkBit, header.rowBytes, kind);
    if (!extent) {
        return QStringLiteral(
                   "Die Zeilenzahl des Bildes „%1“ lässt sich nicht berechnen: Der Kopfsatz "
                   "gibt 0 Bytes je Zeile an, und durch 0 kann nicht geteilt werden.")
            .arg(state.selectedPath);
    }
    state.imageExtent = *extent;
    return std::nullopt;
}
