#pragma once

#include <set>
#include <utility>

class ImagePictureSurface;

/// The device pixels of a surface's backing image that differ from its background, as (x, y).
std::set<std::pair<int, int>> inkedPixels(const ImagePictureSurface& surface);
