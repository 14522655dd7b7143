#include "printing/printlayout.h"

#include "printing/printersurface.h"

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

std::int64_t PrintLayout::gridWidth(std::int64_t imageExtent, std::int64_t rowPeriod) {
    const std::int64_t byHeader = 8 * rowPeriod;
    return byHeader > imageExtent ? byHeader : imageExtent;
}

PrintLayout PrintLayout::forKind(PrintKind kind, std::int64_t imageExtent, std::int64_t rowPeriod) {
    const std::int64_t w = gridWidth(imageExtent, rowPeriod);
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
