#pragma once

#include "imaging/dotimage.h"
#include "imaging/greyimage.h"
#include "imaging/importsettings.h"

/// Turns grey levels into dots. Only the scaled picture is dithered, so a change of the
/// threshold or the dithering redoes this step alone.
class Dither {
public:
    /// Otsu's threshold: the level that splits the histogram into the two classes of the
    /// largest between-class variance; a dot darker than it (level < threshold) is inked. Where
    /// several levels split alike (two flat tones), the middle one of them. 128 for a picture
    /// of one level.
    static int otsuThreshold(const GreyImage& grey);

    /// The dots of `grey` (inverted first where `invert` is set). Without dithering a dot is
    /// inked where its level is below `threshold`; the dithered ways first shift the levels by
    /// 128 − threshold and then spread each dot's error around the middle, 128, so that a flat
    /// grey keeps its density and the threshold still lightens or darkens the picture.
    static DotImage apply(const GreyImage& grey, Dithering dithering, int threshold, bool invert);
};
