#pragma once

#include "format/fileerror.h"
#include "format/result.h"
#include "preview/picturedots.h"

#include <QByteArray>

#include <cstdint>

/// Why a picture could not be written out as an image.
struct ExportProblem {
    enum class Kind {
        /// The picture's file could not be read; `file` says why.
        Read,
        /// The picture's file changed while it was read: nothing was written.
        Changed,
        /// The image would be wider or higher than the format allows (or than one row of it
        /// may take in memory).
        TooLarge,
        /// A file of the name is there and stays; the user has to agree to replace it.
        Exists,
        /// The image file could not be written; `file` says why. Nothing is left behind.
        Write,
    };
    Kind kind = Kind::Read;
    FileError file;

    bool operator==(const ExportProblem&) const = default;
};

/// The whole picture as an image file: PNG with one pixel per dot (or `scale` × `scale`
/// pixels), two colours at one bit a pixel, or SVG with every inked dot in one path, each row's
/// runs of dots merged into rectangles and rectangles that the next row continues merged with
/// it.
///
/// The picture is read in bands of rows (PictureDots::tile) and each band is encoded and, by
/// save(), written before the next is read: memory holds one band (at most
/// PictureDots::kMaxTileDots dots), its encoding and one 1 MiB chunk of compressed data,
/// whatever the picture's size. png() and svg() hand the whole encoding back in memory.
namespace PictureExport {

enum class Format { Png, Svg };

/// The largest PNG side; beyond it a row of one bit a pixel would take more than 16 MiB.
inline constexpr std::int64_t kMaxPngSide = std::int64_t{128} << 20;
/// The largest scale a PNG may be written at.
inline constexpr int kMaxScale = 64;

Result<QByteArray, ExportProblem> png(const PictureDots& picture, int scale = 1);
Result<QByteArray, ExportProblem> svg(const PictureDots& picture);

/// Encodes the picture and writes it to `nativePath` whole or not at all (SafeFile). Without
/// `replace` a file that is there stays and the result is Exists.
Result<void, ExportProblem> save(const PictureDots& picture, Format format, int scale,
                                 const QByteArray& nativePath, bool replace);

/// The format a file name asks for: SVG for a name ending in ".svg" (any case), PNG otherwise.
Format formatFor(const QString& fileName);

}  // namespace PictureExport
