/*
 * Reads a picture file record by record and rebuilds the preview from it. Record 1 is the header:
 * its bytes become the caption printed on bild1 and steer the rest. The records from 2 on go
 * through a ReferenceWalk that draws on ausgabe and moves the last inked bit, from which the row
 * estimate is worked out at the end. A failure at any stage returns early with whatever the result
 * holds by then.
 */
#include "oracle/referencepreview.h"

#include "format/textgraphicfile.h"
#include "format/windows1252.h"
#include "oracle/referencewalk.h"
#include "preview/picturesurface.h"
#include "preview/preview.h"

#include <QFile>

#include <cmath>

namespace {

QString character(int code) {
    return QString(QChar(code));
}

}  // namespace

namespace ReferencePreview {

PreviewResult run(const PreviewRequest& request, std::int64_t lastInkBit, PictureSurface& ausgabe,
                  PictureSurface& bild1) {
    PreviewResult result;
    result.picture = PictureFile::join(request.folder, request.fileName, request.nativeFolder,
                                       request.nativeFileName);
    result.lastInkBit = lastInkBit;
    // Returns a copy of the result as filled so far, so a late failure still carries the path, the
    // bit counter and the last inked bit.
    const auto fail = [&result](PreviewProblem::Kind kind, FileError error = {}) {
        result.problem = PreviewProblem{kind, error};
        return result;
    };
    const QString kindTag = result.picture.selectedPath.right(3);
    const bool flowing = kindTag == QLatin1String("sty") || kindTag == QLatin1String("kif");

    TextGraphicFile file;
    if (auto opened = file.open(result.picture.nativePath); !opened) {
        return fail(PreviewProblem::Kind::File, opened.error());
    }
    // Checked before either surface is cleared, so an unreadable header leaves both as they were.
    const GraphicRecord header = file.get(1);
    if (file.readError()) {
        return fail(PreviewProblem::Kind::File, *file.readError());
    }
    const std::uint8_t rowBytes = header.bytes[0];
    const std::uint8_t orientation = header.bytes[2];

    bild1.Cls();
    // Bytes 0 to 31 (control characters, which no font draws) show as blanks.
    auto shown = [](const std::uint8_t* bytes, std::size_t count) {
        QString text;
        for (std::size_t i = 0; i < count; ++i) {
            text += bytes[i] < 32 ? QChar(u' ') : QChar(Windows1252::toUnicode(bytes[i]));
        }
        return text;
    };
    bild1.Print(shown(&orientation, 1), PictureSurface::LineEnd::Stay);
    bild1.Print(QStringLiteral(" "), PictureSurface::LineEnd::Stay);
    bild1.Print(shown(header.bytes.data() + 4, 8), PictureSurface::LineEnd::Stay);
    bild1.Print(QStringLiteral("   "), PictureSurface::LineEnd::Stay);
    // Each byte prints as two digits, high half first: 0x12 gives "12.". Halves above 9 run on
    // into the characters after "9", so 0x1A gives "1:".
    for (int i = 13; i < 16; ++i) {
        const int v = header.bytes[i];
        bild1.Print(character(48 + v / 16), PictureSurface::LineEnd::Stay);
        bild1.Print(character(48 + v % 16), PictureSurface::LineEnd::Stay);
        bild1.Print(QStringLiteral("."), PictureSurface::LineEnd::Stay);
    }
    bild1.Print();

    ausgabe.Cls();
    // The walk keeps a reference to result.lastInkBit, which starts at the caller's value; the
    // estimate below must therefore wait until the loop is done.
    ReferenceWalk walk(flowing, rowBytes, orientation, ausgabe, result.lastInkBit);
    std::int64_t recordNo = 2;
    // The end is tested only before a read, so the record whose read reaches it is still walked.
    while (!file.eof()) {
        const GraphicRecord record = file.get(recordNo);
        walk.visit(recordNo, record);
        recordNo += 1;
    }
    result.bitCounter = walk.bitCounter();
    if (file.readError()) {
        return fail(PreviewProblem::Kind::File, *file.readError());
    }

    // Bit 1000 gives 126 bytes. With rowBytes 16 that is floor(126 / 17) + 2 = 9 rows when
    // flowing, else floor(126 / 16) = 7.
    const double inkedBytes = static_cast<double>(result.lastInkBit) / 8 + 1;
    double extent = 0;
    if (flowing) {
        // The sum is an int, so rowBytes 255 does not wrap and 0 still divides by 1.
        extent = std::floor(inkedBytes / (rowBytes + 1)) + 2;
    } else {
        if (kindTag == QLatin1String("kle")) {
            // 128 dots a row, whatever rowBytes says.
            extent = std::floor(static_cast<double>(result.lastInkBit) / 128);
        } else if (rowBytes == 0) {
            // Only this branch would divide by zero; the picture is already drawn by now.
            return fail(PreviewProblem::Kind::NoRowBytes);
        } else {
            extent = std::floor(inkedBytes / rowBytes);
        }
    }
    result.imageExtent = static_cast<std::int64_t>(extent);
    return result;
}

}  // namespace ReferencePreview
