#pragma once

#include <set>
#include <utility>

class ImagePictureSurface;
class QImage;

/// The device pixels of a surface's backing image that differ from its background, as (x, y).
std::set<std::pair<int, int>> inkedPixels(const ImagePictureSurface& surface);
/// The pixels of `image` that are not white, as (x, y).
std::set<std::pair<int, int>> nonWhitePixels(const QImage& image);
