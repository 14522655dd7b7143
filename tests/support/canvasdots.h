#pragma once

#include "support/referencedots.h"

#include <set>

class PictureCanvas;

/// Where the zoom gives a dot a cell of a pixel or more, the pixel at each cell's centre is
/// black exactly for an inked dot. Where a pixel spans several dots, a black pixel has an inked
/// dot under it and a white one a clear dot. Some of the picture shows, and some ink.
void expectTheDots(PictureCanvas& canvas, const std::set<ReferenceDots::Dot>& dots);
