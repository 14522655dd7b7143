#include "output/letterink.h"

#include "output/printerfonts.h"
#include "printing/patterntext.h"
#include "printing/printersurface.h"
#include "printing/printfont.h"
#include "printing/printrequest.h"

#include <QFontMetricsF>
#include <QImage>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// The printer draws no letter below one point (see PrintStyles).
constexpr double kSmallestDrawnPoints = 1.0;

constexpr double kInchesPerMetre = 1 / 0.0254;

}  // namespace

LetterInk::LetterInk(const PrintRequest& request, int dpi) : dpi_(std::max(dpi, 1)) {
    const PrintFont font = PrintFont::fromRequest(request);
    font_.setFamily(PrinterFonts::resolve(font.name(), PrinterFonts::families()));
    font_.setBold(font.bold());
    font_.setItalic(font.italic());

    // Each letter once: a long text repeats few of them.
    const PatternText pattern(request.rawText);
    if (!pattern.fits()) {
        return;
    }
    QSet<QString> seen;
    for (int i = 1; i <= pattern.cycleLength(); ++i) {
        const QString& letter = pattern.letter(static_cast<std::int16_t>(i));
        if (!PrinterSurface::drawsNothing(letter) && !seen.contains(letter)) {
            seen.insert(letter);
            letters_.push_back(letter);
        }
    }
}

QSizeF LetterInk::span(double points) const {
    if (letters_.empty()) {
        return {};
    }
    QFont font = font_;
    font.setPointSizeF(std::isfinite(points)
                           ? std::clamp(points, kSmallestDrawnPoints, PrintFont::kMaxSize)
                           : kSmallestDrawnPoints);
    // A device of the printer's resolution, so the font is measured at the pixel size it prints.
    QImage device(1, 1, QImage::Format_Mono);
    const int dotsPerMetre = static_cast<int>(std::lround(dpi_ * kInchesPerMetre));
    device.setDotsPerMeterX(dotsPerMetre);
    device.setDotsPerMeterY(dotsPerMetre);
    const QFontMetricsF metrics(font, &device);

    QRectF ink;
    for (const QString& letter : letters_) {
        ink = ink.united(metrics.tightBoundingRect(letter));
    }
    const double pointsPerDot = 72.0 / dpi_;
    return ink.size() * pointsPerDot;
}
