/*
 * Turns a kind of print and a grid width into lists of pen moves, and plays those lists on a
 * printer. Every layout is built in forWidth; draw then replays its moves at a cell's base point,
 * while drawCaptions replays the caption moves with each vertical position adjusted by captionY.
 * Before drawing, roomForCaptions may replace the layout by a wider one, judging each candidate by
 * captionRoom. Both caption calculations share captionBottom, so the fit that is tested and the
 * place that is drawn obey the same edges.
 */
#include "printing/printlayout.h"

#include "printing/printersurface.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Step = PrintLayout::Step;

Step x(std::int64_t offset) {
    return {Step::Move::CurrentX, offset};
}

Step y(std::int64_t offset) {
    return {Step::Move::CurrentY, offset};
}

Step print() {
    return {Step::Move::Print, 0};
}

}  // namespace

std::int64_t PrintLayout::gridWidth(std::int64_t imageExtent, std::int64_t rowPeriod,
                                    std::int64_t pictureExtent) {
    // With a row period of 11 and extents of 80 and 0 the grid is 88 wide; an extent of 120 would
    // win instead.
    return std::max({8 * rowPeriod, imageExtent, pictureExtent});
}

PrintLayout PrintLayout::forKind(PrintKind kind, std::int64_t imageExtent, std::int64_t rowPeriod,
                                 std::int64_t pictureExtent) {
    return forWidth(kind, gridWidth(imageExtent, rowPeriod, pictureExtent));
}

PrintLayout PrintLayout::forWidth(PrintKind kind, std::int64_t w) {
    PrintLayout layout;
    layout.kind_ = kind;
    layout.gridWidth_ = w;
    if (kind == PrintKind::SingleSheet) {
        layout.pageExtent_ = w;
        layout.copyOffset_ = 0;
        layout.setsRowY_ = true;
        // No CurrentY here: the caller sets it once per row, and it lasts because Print moves only
        // CurrentX.
        layout.cellSteps_ = {x(0), print()};
        layout.captionSteps_ = {y(0), x(0), print()};
        return layout;
    }
    const std::int64_t h = w;  // E / 2
    layout.pageExtent_ = 2 * w;
    layout.copyOffset_ = h;
    // Print leaves CurrentX behind the text, so each print needs its own x step, while one y step
    // serves two copies.
    layout.setsRowY_ = false;
    // Top left, top right, bottom left, bottom right.
    layout.cellSteps_ = {y(0), x(0), print(), x(h), print(), x(0), y(h), print(), x(h), print()};
    // The upper left caption starts one unit in, the lower left one at the edge.
    layout.captionSteps_ = {y(0), x(1), print(), x(h), print(), y(h), x(0), print(), x(h), print()};
    layout.captionSizeIncrease_ = 3.0;
    return layout;
}

std::vector<QPointF> PrintLayout::copyOffsets() const {
    if (copyOffset_ == 0)
        return {};
    const auto h = static_cast<double>(copyOffset_);
    return {{h, 0}, {0, h}, {h, h}};
}

PrintLayout PrintLayout::firstCopyOnly() const {
    PrintLayout first = *this;
    // copyOffset_ stays set, since captionBottom and the four captions still depend on it.
    if (copyOffset_ != 0)
        first.cellSteps_ = {y(0), x(0), print()};
    return first;
}

void PrintLayout::draw(const std::vector<Step>& steps, PrinterSurface& printer, std::int64_t baseX,
                       std::int64_t baseY, const QString& text) {
    for (const Step& step : steps) {
        switch (step.move) {
            case Step::Move::CurrentX:
                printer.CurrentX(static_cast<double>(baseX + step.offset));
                break;
            case Step::Move::CurrentY:
                printer.CurrentY(static_cast<double>(baseY + step.offset));
                break;
            case Step::Move::Print:
                printer.Print(text);
                break;
        }
    }
}

namespace {

/// A height the printer could not tell counts as none.
double usableHeight(double captionHeight) {
    return std::isfinite(captionHeight) && captionHeight > 0 ? captionHeight : 0;
}

}  // namespace

// For W = 100 the upper cards end at 100 and the lower ones at 202, so the upper ones have two
// units less.
double PrintLayout::captionBottom(std::int64_t offset) const {
    // The upper postcards end where the copies below them begin.
    const bool upperPostcard = copyOffset_ > 0 && offset < copyOffset_;
    return static_cast<double>(upperPostcard ? copyOffset_ : pageExtent_ + 2);
}

double PrintLayout::captionY(std::int64_t offset, std::int64_t walkRow, std::int64_t inkedRows,
                             double captionHeight) const {
    const auto top = static_cast<double>(walkRow + 1 + offset);
    const double bottom = captionBottom(offset);
    const double height = usableHeight(captionHeight);
    if (top + height <= bottom) {
        return top;
    }
    // With W = 100, walkRow 95, inkedRows 90 and height 8, an upper caption would end at 104 and
    // so starts at 92. At height 12 the ink limit wins: it starts at 90 and runs past the edge.
    return std::max(bottom - height, static_cast<double>(inkedRows + offset));
}

double PrintLayout::captionRoom(std::int64_t inkedRows, double captionHeight) const {
    const double height = usableHeight(captionHeight);
    double room = std::numeric_limits<double>::infinity();
    for (const Step& step : captionSteps_) {
        if (step.move == Step::Move::CurrentY) {
            room = std::min(room, captionBottom(step.offset) -
                                      static_cast<double>(inkedRows + step.offset) - height);
        }
    }
    return room;
}

// Growth rebuilds the layout from kind and width, so a firstCopyOnly reduction must be applied to
// the result, not before. On success the layout last passed to captionHeight is the one returned.
std::optional<PrintLayout> PrintLayout::roomForCaptions(
    std::int64_t inkedRows, const std::function<double(const PrintLayout&)>& captionHeight) const {
    const auto roomAt = [&](const PrintLayout& layout) {
        return layout.captionRoom(inkedRows, captionHeight(layout));
    };
    const double room = roomAt(*this);
    if (room >= 0) {
        return *this;
    }
    // The room changes with the width along a straight line: the quarter grows by the width,
    // a caption's units by the page's height (its line height over a unit's). Two widths give
    // the line and the line the width where the room begins; probes settle the rounding.
    const std::int64_t from = gridWidth_;
    const std::int64_t probe = 2 * from + 16;
    const double probeRoom = roomAt(forWidth(kind_, probe));
    if (!(probeRoom > room)) {
        return std::nullopt;
    }
    // Postcards with W = 100, 90 inked rows and a caption of 0.08 page heights have room -6.16;
    // the probe at 216 has 91.28. The line crosses zero near 107.3, so width 108 is tried.
    const double estimate = static_cast<double>(from) +
                            (-room) * static_cast<double>(probe - from) / (probeRoom - room);
    // Beyond this no grid of a page holds a legible cell, nor does the arithmetic stay exact.
    constexpr double kWidestGrid = 1e12;
    // Checked before the cast below, which is undefined for values outside the integer's range.
    if (!std::isfinite(estimate) || estimate > kWidestGrid) {
        return std::nullopt;
    }
    std::int64_t width = std::max(from + 1, static_cast<std::int64_t>(std::ceil(estimate)));
    // Rounding can push the estimate one too high; the starting width itself is already known to
    // fail.
    if (width - 1 > from && roomAt(forWidth(kind_, width - 1)) >= 0) {
        --width;
    }
    constexpr int kSteps = 64;
    // Bounded, so a height that does not follow the straight line ends in an empty result instead
    // of an endless search.
    for (int step = 0; step < kSteps; ++step, ++width) {
        const PrintLayout grown = forWidth(kind_, width);
        if (roomAt(grown) >= 0) {
            return grown;
        }
    }
    return std::nullopt;
}

void PrintLayout::drawCaptions(PrinterSurface& printer, std::int64_t walkRow,
                               std::int64_t inkedRows, double captionHeight,
                               const QString& text) const {
    for (const Step& step : captionSteps_) {
        switch (step.move) {
            case Step::Move::CurrentX:
                printer.CurrentX(static_cast<double>(step.offset));
                break;
            case Step::Move::CurrentY:
                // The step's offset also tells captionY which card the caption belongs to.
                printer.CurrentY(captionY(step.offset, walkRow, inkedRows, captionHeight));
                break;
            case Step::Move::Print:
                printer.Print(text);
                break;
        }
    }
}
