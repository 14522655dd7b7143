#include "printing/posterplan.h"

#include <cmath>

namespace {

/// The user units of a sheet whose cells take `cells` units: the band takes kBandShare of the
/// whole on each side, as on the marked postcard sheet.
double withBand(double cells) {
    return cells / (1 - 2 * CutMarks::kBandShare);
}

}  // namespace

std::optional<PosterPlan> PosterPlan::plan(Cells region, std::int64_t pageExtent, int across,
                                           std::int64_t overlap) {
    const std::int64_t width = region.right - region.left;
    const std::int64_t height = region.bottom - region.top;
    if (across < 1 || across > kMaxAcross || width <= 0 || height <= 0 || pageExtent <= 0 ||
        overlap < 0) {
        return std::nullopt;
    }
    PosterPlan plan;
    plan.region_ = region;
    plan.pageExtent_ = pageExtent;
    plan.across_ = across;
    plan.overlap_ = overlap;
    // The fewest cells a sheet takes so that the sheets, less their overlaps, span the width.
    plan.cellsAcross_ = (width + (across - 1) * plan.overlap_ + across - 1) / across;
    // The sheet's height in units keeps the single sheet's proportion E to E + 2, so a cell
    // keeps its shape; of it, the cells take what the band leaves, in whole cells.
    plan.cellsDown_ = static_cast<std::int64_t>(
        std::floor(plan.unitsDown() * (1 - 2 * CutMarks::kBandShare) + 1e-9));
    if ((across > 1 && plan.cellsAcross_ <= overlap) || plan.cellsDown_ < 1) {
        return std::nullopt;
    }
    if (height <= plan.cellsDown_) {
        plan.down_ = 1;
        return plan;
    }
    if (plan.cellsDown_ <= overlap) {
        return std::nullopt;
    }
    const std::int64_t stride = plan.cellsDown_ - overlap;
    const std::int64_t down = 1 + (height - plan.cellsDown_ + stride - 1) / stride;
    if (down > kMaxDown) {
        return std::nullopt;
    }
    plan.down_ = static_cast<int>(down);
    return plan;
}

std::optional<PosterPlan> PosterPlan::forCellWidth(Cells region, std::int64_t pageExtent,
                                                   std::int64_t overlap, double sheetCellPoints,
                                                   double cellPoints) {
    std::optional<PosterPlan> widest;
    for (int across = 1; across <= kMaxAcross; ++across) {
        auto candidate = plan(region, pageExtent, across, overlap);
        if (!candidate) {
            continue;
        }
        if (sheetCellPoints * candidate->enlargement() >= cellPoints) {
            return candidate;
        }
        widest = candidate;
    }
    return widest;
}

double PosterPlan::unitsAcross() const {
    return withBand(static_cast<double>(cellsAcross_));
}

double PosterPlan::unitsDown() const {
    return unitsAcross() * static_cast<double>(pageExtent_ + 2) / static_cast<double>(pageExtent_);
}

double PosterPlan::enlargement() const {
    return static_cast<double>(pageExtent_) / unitsAcross();
}

double PosterPlan::bandAcross() const {
    return (unitsAcross() - static_cast<double>(cellsAcross_)) / 2;
}

double PosterPlan::bandDown() const {
    return (unitsDown() - static_cast<double>(cellsDown_)) / 2;
}

PosterPlan::Sheet PosterPlan::sheet(int index) const {
    Sheet sheet;
    sheet.number = index + 1;
    sheet.row = index / across_ + 1;
    sheet.column = index % across_ + 1;
    const std::int64_t left = region_.left + (sheet.column - 1) * (cellsAcross_ - overlap_);
    const std::int64_t top = region_.top + (sheet.row - 1) * (cellsDown_ - overlap_);
    sheet.cells = {left, top, std::min(left + cellsAcross_, region_.right),
                   std::min(top + cellsDown_, region_.bottom)};
    const double x0 = static_cast<double>(left) - bandAcross();
    const double y0 = static_cast<double>(top) - bandDown();
    sheet.scale = {x0, y0, x0 + unitsAcross(), y0 + unitsDown()};
    return sheet;
}
