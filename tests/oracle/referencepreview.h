#pragma once

#include "preview/preview.h"

#include <cstdint>

class PictureSurface;

/// A whole preview done the plain way: every record through TextGraphicFile::get, every bit
/// through ReferenceWalk, the row estimate in real arithmetic. Same interface and result as
/// Preview::run, so that the tests and the fuzz targets can compare the two on any file.
namespace ReferencePreview {

PreviewResult run(const PreviewRequest& request, std::int64_t lastInkBit, PictureSurface& ausgabe,
                  PictureSurface& bild1);

}  // namespace ReferencePreview
