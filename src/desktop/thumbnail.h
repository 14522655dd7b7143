#pragma once

#include "format/fileerror.h"
#include "format/result.h"

#include <QByteArray>
#include <QImage>

/// The small pictures that file managers show for text graphics: the window's preview of the
/// dots, drawn the same way, made smaller.
namespace Thumbnail {

/// The preview of the file at `nativePath` as Ausgabe draws it on the window (its size, black
/// dots on white, lastInkBit starting at 0), scaled to fit in `size` × `size` pixels with its
/// sides' ratio kept. Only a file that cannot be opened or read fails; a picture whose row
/// estimate cannot be worked out still has its dots. Never blocks: a FIFO is refused.
///
/// Made smaller, a pixel is white only where its part of the drawing holds no ink, and the
/// darker the more it holds; made larger, each dot becomes a sharp block. The image is grey.
Result<QImage, FileError> draw(const QByteArray& nativePath, int size);

/// Writes `image` as a PNG file at `nativePath`, replacing a regular file there. Leaves no
/// part-written file behind, and refuses to write to anything but a regular file (a FIFO is
/// not waited on).
Result<void, FileError> writePng(const QImage& image, const QByteArray& nativePath);

}  // namespace Thumbnail
