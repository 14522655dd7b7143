/*
 * Computes the six candidate marks from the sheet's extent and dividing position, drops those that
 * touch a taken box once, in the constructor, and keeps the rest, so draw() only replays stored
 * lines.
 */
#include "printing/cutmarks.h"

#include "printing/printersurface.h"

#include <algorithm>

std::vector<CutMarks::Mark> CutMarks::all(std::int64_t pageExtent, std::int64_t copyOffset) {
    const auto e = static_cast<double>(pageExtent);
    const auto h = static_cast<double>(copyOffset);
    // With E = 320 and H = 161, length is 10 and arm 5: the bottom mark runs from y = 312 to 322,
    // the cross from 156 to 166 each way.
    const double bottom = e + 2;
    const double length = e * kLengthShare;
    const double arm = length / 2;
    return {
        {0, h, length, h},                // left edge
        {e - length, h, e, h},            // right edge
        {h, 0, h, length},                // top edge
        {h, bottom - length, h, bottom},  // bottom edge
        {h - arm, h, h + arm, h},         // the cross, across
        {h, h - arm, h, h + arm},         // the cross, down
    };
}

CutMarks::CutMarks(std::int64_t pageExtent, std::int64_t copyOffset,
                   const std::vector<Box>& taken) {
    for (const Mark& mark : all(pageExtent, copyOffset)) {
        const bool free = std::none_of(taken.begin(), taken.end(),
                                       [&](const Box& box) { return touches(mark, box); });
        if (free) {
            drawn_.push_back(mark);
        }
    }
}

void CutMarks::draw(PrinterSurface& printer) const {
    for (const Mark& mark : drawn_) {
        printer.Line(mark.x1, mark.y1, mark.x2, mark.y2, kWidthPoints);
    }
}

// The mark counts as a line without width, so kWidthPoints plays no part; sorting its ends first
// lets the interval test work whichever way it runs.
bool CutMarks::touches(const Mark& mark, const Box& box) {
    const double left = std::min(mark.x1, mark.x2);
    const double right = std::max(mark.x1, mark.x2);
    const double top = std::min(mark.y1, mark.y2);
    const double bottom = std::max(mark.y1, mark.y2);
    return left <= box.right && box.left <= right && top <= box.bottom && box.top <= bottom;
}
