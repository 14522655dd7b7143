#pragma once

#include "printing/posterplan.h"

#include <vector>

class PrinterSurface;

/// The marks on a poster's sheet that tell how it joins its neighbours, in the band around its
/// cells, outside every letter. Where a neighbour lies to the left or above, a cut mark shows
/// the line along this sheet's first cells where its band is cut off; where one lies to the
/// right or below, a glue mark shows where that neighbour's cut edge goes, over the cells the
/// two sheets share. Seams across stand in the bottom band, seams down in the left and right
/// bands; the top band keeps the sheet's label.
class PosterMarks {
public:
    /// A cut mark's width in points, that of the postcards' crop marks.
    static constexpr double kCutWidthPoints = CutMarks::kWidthPoints;
    /// A glue mark's width in points: heavier, and shorter, so the two are told apart.
    static constexpr double kGlueWidthPoints = 1.0;
    /// How much of the band a glue mark runs over from the printable area's edge.
    static constexpr double kGlueShare = 0.4;

    struct Mark {
        enum class Kind { Cut, Glue };
        Kind kind;
        double x1, y1, x2, y2;
        bool operator==(const Mark&) const = default;
    };

    /// The marks of `sheet` of `plan`.
    static std::vector<Mark> all(const PosterPlan& plan, const PosterPlan::Sheet& sheet);
    /// Draws them as lines.
    static void draw(PrinterSurface& printer, const PosterPlan& plan,
                     const PosterPlan::Sheet& sheet);
};
