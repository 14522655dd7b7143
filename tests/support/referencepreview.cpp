/*
 * Runs a complete preview in one pass: it opens the selected file, prints a caption from the
 * header on bild1, walks the data records onto ausgabe and works out the picture's extent. The
 * path and the last inked bit live in the shared state. A returned text is an error message, and
 * nullopt means the run reached its end.
 */
#include "support/referencepreview.h"

#include "format/textgraphicfile.h"
#include "format/windows1252.h"
#include "support/referencewalk.h"
#include "preview/picturesurface.h"
#include "preview/preview.h"
#include "format/selectedpath.h"
#include "desktop/windowstate.h"

#include <QFile>

#include <cmath>

namespace {

QByteArray nativeOrEncoded(const QByteArray& native, const QString& text) {
    // The system's bytes win when present, since a name that is not valid text cannot be rebuilt
    // from its QString.
    return native.isEmpty() ? QFile::encodeName(text) : native;
}

QString character(int code) {
    return QString(QChar(code));
}

}  // namespace

std::optional<QString> ReferencePreview::run(const PreviewRequest& request, WindowState& state,
                                             PictureSurface& ausgabe, PictureSurface& bild1,
                                             std::int64_t* bitCounter) {
    state.selectedPath = SelectedPath::join(request.folder, request.fileName);
    state.selectedNativePath =
        SelectedPath::join(nativeOrEncoded(request.nativeFolder, request.folder),
                           nativeOrEncoded(request.nativeFileName, request.fileName));
    // Compares the last three characters with case, so "STY" does not count as flowing.
    const QString kindTag = state.selectedPath.right(3);
    const bool flowing = kindTag == QLatin1String("sty") || kindTag == QLatin1String("kif");

    TextGraphicFile file;
    // Returning here leaves both surfaces as they were, though the state already names the new
    // path.
    if (const auto error = file.open(state.selectedNativePath)) {
        return error->message(state.selectedPath);
    }
    // Records count from 1: the header is record 1, and the data starts at record 2.
    const GraphicRecord header = file.get(1);
    if (file.readError()) {
        return file.readError()->message(state.selectedPath);
    }
    const std::uint8_t rowBytes = header.bytes[0];
    const std::uint8_t orientation = header.bytes[2];

    bild1.Cls();
    bild1.Print(Windows1252::decode(&orientation, 1), PictureSurface::LineEnd::Stay);
    bild1.Print(QStringLiteral(" "), PictureSurface::LineEnd::Stay);
    bild1.Print(Windows1252::decode(header.bytes.data() + 4, 8), PictureSurface::LineEnd::Stay);
    bild1.Print(QStringLiteral("   "), PictureSurface::LineEnd::Stay);
    for (int i = 13; i < 16; ++i) {
        const int v = header.bytes[i];
        // 48 is the code of '0', so 0x98 (152) prints as 9 and 8. A half above 9 runs on past the
        // digits: 0x1A gives "1:".
        bild1.Print(character(48 + v / 16), PictureSurface::LineEnd::Stay);
        bild1.Print(character(48 + v % 16), PictureSurface::LineEnd::Stay);
        bild1.Print(QStringLiteral("."), PictureSurface::LineEnd::Stay);
    }
    bild1.Print();

    ausgabe.Cls();
    // Nothing in this function resets lastInkBit before the walk receives it.
    ReferenceWalk walk(flowing, rowBytes, orientation, ausgabe, state.lastInkBit);
    std::int64_t recordNo = 2;
    while (!file.eof()) {
        const GraphicRecord record = file.get(recordNo);
        walk.visit(recordNo, record);
        recordNo += 1;
    }
    if (bitCounter) {
        *bitCounter = walk.bitCounter();
    }
    // Asked after the loop, so whatever the walk drew stays visible and the bit counter is already
    // handed out.
    if (file.readError()) {
        return file.readError()->message(state.selectedPath);
    }

    // For bit 800 this is 101. With 10 bytes per row, a flowing file gets floor(101 / 11) + 2 =
    // 11, others floor(101 / 10) = 10, and "kle" floor(800 / 128) = 6.
    const double inkedBytes = static_cast<double>(state.lastInkBit) / 8 + 1;
    double extent = 0;
    if (flowing) {
        extent = std::floor(inkedBytes / (rowBytes + 1)) + 2;
    } else {
        // Flowing files divide by rowBytes + 1 and need no such check. The return leaves the drawn
        // picture in place and imageExtent at its earlier value.
        if (rowBytes == 0) {
            return QStringLiteral(
                       "Die Zeilenzahl des Bildes „%1“ lässt sich nicht berechnen: Der Kopfsatz "
                       "gibt 0 Bytes je Zeile an, und durch 0 kann nicht geteilt werden.")
                .arg(state.selectedPath);
        }
        extent = std::floor(inkedBytes / rowBytes);
        if (kindTag == QLatin1String("kle")) {
            extent = std::floor(static_cast<double>(state.lastInkBit) / 128);
        }
    }
    state.imageExtent = static_cast<std::int64_t>(extent);
    return std::nullopt;
}
