#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <span>

/// A grey image as a PNG file's bytes: eight bits a pixel (0 black, 255 white), rows from the
/// top, no filter, the data deflated in one piece at zlib's fastest level. For images small enough
/// to be held whole (a thumbnail); PictureExport streams the large two-colour ones.
namespace GreyPng {

/// The PNG of the `width` × `height` pixels, row after row; none where the sizes do not fit
/// the pixels or PNG's limits, or the compression fails.
std::optional<QByteArray> encode(int width, int height, std::span<const std::uint8_t> pixels);

}  // namespace GreyPng
