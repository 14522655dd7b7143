#include "printing/letterfit.h"

#include "printing/printcommand.h"
#include "printing/printfont.h"

#include <algorithm>
#include <cmath>

namespace {

// Ink that meets its neighbour's edge to edge has not run into it; this much leeway keeps a
// rounding of the measure from counting as a touch.
constexpr double kTouch = 1e-6;

// Letters are measured here to estimate where the fitting size lies: large enough that the
// font's rounding to device pixels does not matter.
constexpr double kEstimatePoints = 100;

// Sizes beside the estimate that are measured as well: a font's metrics grow almost in step
// with its size, hinted small sizes a little unevenly.
constexpr int kStepsUp = 4;

}  // namespace

QSizeF LetterFit::cellSize(QSizeF areaPoints, std::int64_t pageExtent) {
    if (pageExtent <= 0) {
        return {};
    }
    const auto e = static_cast<double>(pageExtent);
    return cellSize(areaPoints, e, e + 2);
}

QSizeF LetterFit::cellSize(QSizeF areaPoints, double sheetWidth, double sheetHeight) {
    if (!(sheetWidth > 0) || !(sheetHeight > 0)) {
        return {};
    }
    return {areaPoints.width() / sheetWidth, areaPoints.height() / sheetHeight};
}

Result<std::int64_t, PrintProblem> LetterFit::pageExtent(PrintKind kind,
                                                         const PrintPicture& picture) {
    return PrintCommand::plannedPageExtent(kind, picture);
}

LetterFit::LetterFit(QSizeF cellPoints, double letterPoints, const Span& span)
    : cell_(cellPoints), letterPoints_(letterPoints) {
    const QSizeF reference = span(kEstimatePoints);
    if (reference.isEmpty()) {
        blank_ = true;
        return;
    }
    ink_ = span(letterPoints);
    overlaps_ = !fitsAt(span, letterPoints);

    const double estimate = kEstimatePoints * std::min(cell_.width() / reference.width(),
                                                       cell_.height() / reference.height());
    const double largest = std::floor(PrintFont::kMaxSize / kStep) * kStep;
    double size = std::clamp(std::floor(estimate / kStep) * kStep, kStep, largest);
    if (fitsAt(span, size)) {
        for (int up = 0; up < kStepsUp && size + kStep <= largest && fitsAt(span, size + kStep);
             ++up) {
            size += kStep;
        }
        largestFitting_ = size;
        return;
    }
    for (size -= kStep; size >= kStep; size -= kStep) {
        if (fitsAt(span, size)) {
            largestFitting_ = size;
            return;
        }
    }
}

bool LetterFit::fitsAt(const Span& span, double points) const {
    const QSizeF ink = span(points);
    return ink.width() <= cell_.width() + kTouch && ink.height() <= cell_.height() + kTouch;
}
