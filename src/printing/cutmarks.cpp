/*
 * Computes a sheet's scale and the marks in its band; sheet() and all() share band(), so marks
 * start exactly at the scale's edges.
 */
#include "printing/cutmarks.h"

#include "printing/printersurface.h"

namespace {

/// How many user units the band takes beside cards `span` units long: kBandShare of the
/// whole, band, cards and band.
double band(double span) {
    // Solves b = share * (span + 2b) for b: 96 units of cards give 96 * 0.02 / 0.96 = 2, a
    // fiftieth of the whole 100.
    return span * CutMarks::kBandShare / (1 - 2 * CutMarks::kBandShare);
}

}  // namespace

CutMarks::Area CutMarks::sheet(std::int64_t pageExtent, bool marked) {
    const auto e = static_cast<double>(pageExtent);
    if (!marked) {
        return {0, 0, e, e + 2};
    }
    const double across = band(e);
    const double down = band(e + 2);
    return {-across, -down, e + across, e + 2 + down};
}

std::vector<CutMarks::Mark> CutMarks::all(std::int64_t pageExtent, std::int64_t copyOffset) {
    const Area area = sheet(pageExtent, true);
    const auto h = static_cast<double>(copyOffset);
    const double across = kMarkShare * band(static_cast<double>(pageExtent));
    const double down = kMarkShare * band(static_cast<double>(pageExtent) + 2);
    // At E = 96 the left mark runs from -2 to -0.5, leaving 0.5 free before the cards.
    return {
        {area.x1, h, area.x1 + across, h},  // left
        {area.x2 - across, h, area.x2, h},  // right
        {h, area.y1, h, area.y1 + down},    // top
        {h, area.y2 - down, h, area.y2},    // bottom
    };
}

void CutMarks::draw(PrinterSurface& printer, std::int64_t pageExtent, std::int64_t copyOffset) {
    for (const Mark& mark : all(pageExtent, copyOffset)) {
        // These coordinates fit only the scale of sheet(pageExtent, true), which the printer must
        // already have.
        printer.Line(mark.x1, mark.y1, mark.x2, mark.y2, kWidthPoints);
    }
}
