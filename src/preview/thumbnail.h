#pragma once

#include "format/fileerror.h"
#include "format/result.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

/// The small pictures that file managers show for text graphics: the part of the window's
/// preview that holds ink, drawn the same way, made to fit. Needs no display, font or image
/// library: the preview's dots go into a grid of bytes, the PNG is written with zlib.
namespace Thumbnail {

/// Dots of white kept around the inked part, so the picture does not touch the image's edges.
inline constexpr int kMarginDots = 3;
/// The side of the white square a picture without ink gives (at most the size asked for).
inline constexpr int kBlankSide = 16;

/// A grey image, eight bits a pixel (0 black, 255 white), row after row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    std::uint8_t pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

/// Why no thumbnail was drawn.
struct Failure {
    enum class Kind {
        /// The file could not be opened or read; `file` says why.
        File,
        /// The file is shorter than a header record: it is no text graphic.
        NoHeader,
    };
    Kind kind = Kind::File;
    FileError file;

    bool operator==(const Failure&) const = default;
};

/// The preview of the file at `nativePath` as Ausgabe draws it on the window (black dots on
/// white, lastInkBit starting at 0), cut to the rectangle that holds its ink and kMarginDots
/// around it, and scaled to fit in `size` × `size` pixels with its sides' ratio kept. A
/// picture without ink gives a white square of kBlankSide (or `size`, if smaller). A picture
/// whose row estimate cannot be worked out still has its dots. Never blocks: a FIFO is refused.
///
/// Made smaller, a pixel is white only where its part of the drawing holds no ink, and the
/// darker the more it holds, a single dot at least mid-grey so that it stays visible; made
/// larger, each dot becomes a sharp block.
Result<Image, Failure> draw(const QByteArray& nativePath, int size);

/// Writes `image` as a PNG file at `nativePath`: into a new file beside it, which then takes
/// the name (SafeFile), so a reader never sees half a file, a failure leaves nothing behind,
/// and a symbolic link of that name is replaced, never written through. Anything else of that
/// name that is not a regular file (a folder, a FIFO) is refused and stays.
Result<void, FileError> writePng(const Image& image, const QByteArray& nativePath);

/// Whether `output` names the file `input` names (the same path, another way to it, or a link
/// to it): writing there would replace the picture.
bool isSameFile(const QByteArray& input, const QByteArray& output);

}  // namespace Thumbnail
