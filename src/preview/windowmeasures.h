#pragma once

#include "preview/picturesurface.h"

#include <QRect>
#include <QSize>

/// The window's design measures that reach beyond the window: the preview's two picture
/// surfaces, which the thumbnail, the PNG tool, the tests and the fuzzers draw on as the window
/// does, and the twips the design is measured in.
namespace WindowMeasures {

/// The design's twips to a logical pixel.
inline constexpr int kTwipsPerPixel = 15;

/// Ausgabe, the picture's dots, and Bild1, the header's line, in twips.
inline constexpr PictureSurface::Extent kAusgabe{3495, 3375};
inline constexpr PictureSurface::Extent kBild1{3495, 255};

/// A rectangle of the design in logical pixels.
constexpr QRect fromTwips(QRect twips) {
    return QRect(twips.left() / kTwipsPerPixel, twips.top() / kTwipsPerPixel,
                 twips.width() / kTwipsPerPixel, twips.height() / kTwipsPerPixel);
}

/// A surface's size in logical pixels.
constexpr QSize pixels(PictureSurface::Extent twips) {
    return QSize(static_cast<int>(twips.width / kTwipsPerPixel),
                 static_cast<int>(twips.height / kTwipsPerPixel));
}

}  // namespace WindowMeasures
