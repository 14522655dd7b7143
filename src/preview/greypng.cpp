#include "preview/greypng.h"

#include "preview/pngchunk.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace GreyPng {

std::optional<QByteArray> encode(int width, int height, std::span<const std::uint8_t> pixels) {
    // One deflate call takes the whole image: its size has to fit zlib's 32-bit counts.
    constexpr std::size_t kMostBytes = std::size_t{1} << 30;
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) ||
        (static_cast<std::size_t>(width) + 1) * static_cast<std::size_t>(height) > kMostBytes) {
        return std::nullopt;
    }
    // Each row behind its filter byte, 0 (none).
    const auto rowBytes = static_cast<std::size_t>(width);
    std::vector<std::uint8_t> rows((rowBytes + 1) * static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        rows[y * (rowBytes + 1)] = 0;
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y * rowBytes), rowBytes,
                    rows.begin() + static_cast<std::ptrdiff_t>(y * (rowBytes + 1) + 1));
    }
    uLongf deflatedSize = ::compressBound(static_cast<uLong>(rows.size()));
    std::vector<Bytef> deflated(deflatedSize);
    // The fastest level: zlib's default took as long as the rest of a thumbnail's drawing
    // (1.5 of 10 ms) to make a 256-pixel thumbnail 2 KiB smaller.
    if (::compress2(deflated.data(), &deflatedSize, rows.data(), static_cast<uLong>(rows.size()),
                    Z_BEST_SPEED) != Z_OK) {
        return std::nullopt;
    }

    QByteArray out = QByteArrayLiteral("\x89PNG\r\n\x1a\n");
    QByteArray header;
    PngChunk::appendBigEndian(header, static_cast<std::uint32_t>(width));
    PngChunk::appendBigEndian(header, static_cast<std::uint32_t>(height));
    // Eight bits, grey, deflate, no filtering method of its own, no interlacing.
    header.append(QByteArrayLiteral("\x08\x00\x00\x00\x00"));
    PngChunk::append(out, "IHDR", header.constData(), static_cast<std::size_t>(header.size()));
    PngChunk::append(out, "IDAT", reinterpret_cast<const char*>(deflated.data()), deflatedSize);
    PngChunk::append(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace GreyPng
