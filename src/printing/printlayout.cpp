/*
 * Describes where grid cells and captions go as short lists of pen moves, so that both prints can
 * share one walk. forKind sizes the page and fills the lists, and draw plays a list from a base
 * point. Caption steps take their Y from captionY instead, which moves up a caption that would not
 * fit. drawCaptions and captionPlaces follow the same steps, one printing and the other recording
 * positions.
 */
#include "printing/printlayout.h"

#include "printing/printersurface.h"

#include <algorithm>
#include <cmath>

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
    return std::max({8 * rowPeriod, imageExtent, pictureExtent});
}

// With rowPeriod 17, imageExtent 100 and pictureExtent 129, W is 8 × 17 = 136: the single sheet
// gets E = 136, the postcards E = 272 and H = 136.
PrintLayout PrintLayout::forKind(PrintKind kind, std::int64_t imageExtent, std::int64_t rowPeriod,
                                 std::int64_t pictureExtent) {
    const std::int64_t w = gridWidth(imageExtent, rowPeriod, pictureExtent);
    PrintLayout layout;
    layout.kind_ = kind;
    if (kind == PrintKind::SingleSheet) {
        layout.pageExtent_ = w;
        layout.copyOffset_ = 0;
        layout.setsRowY_ = true;
        layout.cellSteps_ = {x(0), print()};
        layout.captionSteps_ = {y(0), x(0), print()};
        return layout;
    }
    const std::int64_t h = w;  // E / 2
    layout.pageExtent_ = 2 * w;
    layout.copyOffset_ = h;
    // Each cell visits both the upper and the lower copies, so a Y set once per row would not
    // last.
    layout.setsRowY_ = false;
    // Top left, top right, bottom left, bottom right.
    layout.cellSteps_ = {y(0), x(0), print(), x(h), print(), x(0), y(h), print(), x(h), print()};
    // The upper left caption starts one unit in, the lower left one at the edge.
    layout.captionSteps_ = {y(0), x(1), print(), x(h), print(), y(h), x(0), print(), x(h), print()};
    layout.captionSizeIncrease_ = 3.0;
    return layout;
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

// On a single sheet with E = 136, a walk ending at row 135 puts the top at 136 and the bottom at
// 138. A caption 6 high does not fit and moves up to 132, or only to 135 if 135 rows are inked,
// and then it runs past the bottom.
double PrintLayout::captionY(std::int64_t offset, std::int64_t walkRow, std::int64_t inkedRows,
                             double captionHeight) const {
    const auto top = static_cast<double>(walkRow + 1 + offset);
    // The upper postcards end where the copies below them begin.
    const bool upperPostcard = copyOffset_ > 0 && offset < copyOffset_;
    const auto bottom = static_cast<double>(upperPostcard ? copyOffset_ : pageExtent_ + 2);
    // A NaN height would fail the fit test and come out of std::max as the position, so unusable
    // heights count as 0.
    const double height = std::isfinite(captionHeight) && captionHeight > 0 ? captionHeight : 0;
    if (top + height <= bottom) {
        return top;
    }
    return std::max(bottom - height, static_cast<double>(inkedRows + offset));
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
                printer.CurrentY(captionY(step.offset, walkRow, inkedRows, captionHeight));
                break;
            case Step::Move::Print:
                printer.Print(text);
                break;
        }
    }
}

std::vector<PrintLayout::Place> PrintLayout::captionPlaces(std::int64_t walkRow,
                                                           std::int64_t inkedRows,
                                                           double captionHeight) const {
    std::vector<Place> places;
    // Print moves the real CurrentX but not this pen; the places still agree because a CurrentX
    // step comes before every print step.
    Place pen{0, 0};
    for (const Step& step : captionSteps_) {
        switch (step.move) {
            case Step::Move::CurrentX:
                pen.x = static_cast<double>(step.offset);
                break;
            case Step::Move::CurrentY:
                pen.y = captionY(step.offset, walkRow, inkedRows, captionHeight);
                break;
            case Step::Move::Print:
                places.push_back(pen);
                break;
        }
    }
    return places;
}
