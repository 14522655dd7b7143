/*
 * Works out the seam marks of one poster sheet in that sheet's own user units, then draws them as
 * lines. The sheet's row and column decide which sides have a neighbour, so a poster of one sheet
 * gets no marks. The coordinates fit only a printer already set to the sheet's scale, as draw sets
 * none itself.
 */
#include "printing/postermarks.h"

#include "printing/printersurface.h"

std::vector<PosterMarks::Mark> PosterMarks::all(const PosterPlan& plan,
                                                const PosterPlan::Sheet& sheet) {
    std::vector<Mark> marks;
    const CutMarks::Area& area = sheet.scale;
    const auto length = [](Mark::Kind kind, double band) {
        return band * (kind == Mark::Kind::Cut ? CutMarks::kMarkShare : kGlueShare);
    };
    // A seam across the sheet's columns: a mark up from the bottom edge.
    const auto vertical = [&](Mark::Kind kind, double x) {
        marks.push_back({kind, x, area.y2 - length(kind, plan.bandDown()), x, area.y2});
    };
    // A seam between rows: a mark in from the left and one in from the right edge.
    const auto horizontal = [&](Mark::Kind kind, double y) {
        const double in = length(kind, plan.bandAcross());
        marks.push_back({kind, area.x1, y, area.x1 + in, y});
        marks.push_back({kind, area.x2 - in, y, area.x2, y});
    };
    const auto left = static_cast<double>(sheet.cells.left);
    const auto top = static_cast<double>(sheet.cells.top);
    const auto shared = static_cast<double>(plan.overlap());
    if (sheet.column > 1) {
        vertical(Mark::Kind::Cut, left);
    }
    if (sheet.column < plan.across()) {
        // The plan's cellsAcross is used because sheet.cells.right may be clipped at the region's
        // edge. With 10 cells a sheet, 2 shared and left at 0, the mark stands at 8, which is the
        // next sheet's left and so where its cut mark stands.
        vertical(Mark::Kind::Glue, left + static_cast<double>(plan.cellsAcross()) - shared);
    }
    if (sheet.row > 1) {
        horizontal(Mark::Kind::Cut, top);
    }
    if (sheet.row < plan.down()) {
        horizontal(Mark::Kind::Glue, top + static_cast<double>(plan.cellsDown()) - shared);
    }
    return marks;
}

void PosterMarks::draw(PrinterSurface& printer, const PosterPlan& plan,
                       const PosterPlan::Sheet& sheet) {
    for (const Mark& mark : all(plan, sheet)) {
        printer.Line(mark.x1, mark.y1, mark.x2, mark.y2,
                     mark.kind == Mark::Kind::Cut ? kCutWidthPoints : kGlueWidthPoints);
    }
}
