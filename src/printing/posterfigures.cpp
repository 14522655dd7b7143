#include "printing/posterfigures.h"

#include <algorithm>
#include <cmath>

namespace {

/// A little leeway, so that an overlap that comes out at exactly whole cells is not rounded up
/// by the rounding of its division.
constexpr double kLeeway = 1e-9;

/// The cell of `plan`'s sheets on printable areas of `areaPoints`.
QSizeF planCell(const PosterPlan& plan, QSizeF areaPoints) {
    const CutMarks::Area scale = plan.sheet(0).scale;
    return LetterFit::cellSize(areaPoints, scale.x2 - scale.x1, scale.y2 - scale.y1);
}

}  // namespace

std::int64_t PosterFigures::overlapCells(double millimetres, QSizeF cellPoints) {
    const double side = std::min(cellPoints.width(), cellPoints.height());
    if (!(side > 0) || !(millimetres > 0) || !std::isfinite(millimetres)) {
        return 1;
    }
    const double cells = std::ceil(millimetres * kPointsPerMillimetre / side - kLeeway);
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::min(cells, 1e15)));
}

std::optional<PosterFigures> PosterFigures::forAcross(const PosterRegion& region, QSizeF areaPoints,
                                                      int across, double overlapMillimetres) {
    if (across < 1 || across > PosterPlan::kMaxAcross || region.pageExtent <= 0 ||
        areaPoints.isEmpty()) {
        return std::nullopt;
    }
    PosterFigures figures;
    figures.region_ = region;
    if (across == 1) {
        figures.cellPoints_ = LetterFit::cellSize(areaPoints, region.pageExtent);
        return figures;
    }
    // More shared cells make every cell smaller, and so call for more of them: from one cell
    // on, each step takes as many as the cells of the last step need, and stops at the fewest
    // that suffice for their own size.
    std::int64_t overlap = 1;
    for (;;) {
        const auto plan = PosterPlan::plan(region.cells, region.pageExtent, across, overlap);
        if (!plan) {
            return std::nullopt;
        }
        const QSizeF cell = planCell(*plan, areaPoints);
        const std::int64_t needed = overlapCells(overlapMillimetres, cell);
        if (needed <= overlap) {
            figures.across_ = plan->across();
            figures.down_ = plan->down();
            figures.overlapCells_ = overlap;
            figures.cellPoints_ = cell;
            return figures;
        }
        overlap = needed;
    }
}

std::optional<PosterFigures> PosterFigures::forLetters(const PosterRegion& region,
                                                       QSizeF areaPoints, double overlapMillimetres,
                                                       double letterPoints,
                                                       const LetterFit::Span& span) {
    std::optional<PosterFigures> widest;
    for (int across = 1; across <= PosterPlan::kMaxAcross; ++across) {
        auto figures = forAcross(region, areaPoints, across, overlapMillimetres);
        if (!figures) {
            continue;
        }
        const LetterFit fit = figures->letters(letterPoints, span);
        if (fit.blank() || !fit.overlaps()) {
            return figures;
        }
        widest = figures;
    }
    return widest;
}

QSizeF PosterFigures::posterCentimetres() const {
    constexpr double kPointsPerCentimetre = kPointsPerMillimetre * 10;
    const auto width = static_cast<double>(region_.cells.right - region_.cells.left);
    const auto height = static_cast<double>(region_.cells.bottom - region_.cells.top);
    return {width * cellPoints_.width() / kPointsPerCentimetre,
            height * cellPoints_.height() / kPointsPerCentimetre};
}

PosterRequest PosterFigures::request() const {
    PosterRequest request;
    request.across = across_;
    request.overlapCells = overlapCells_;
    return request;
}
