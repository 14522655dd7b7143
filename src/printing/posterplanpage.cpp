/*
 * Lays out and draws a page that shows a poster's sheets as numbered boxes. A plan is first
 * reduced to the sheets' sizes, strides and bands; from these the constructor places the heading,
 * shrinks the glued poster into the room left under it and sizes each box's labels. draw has to
 * set the scale and measure the font before it constructs the layout, since label sizes depend on
 * the line height in user units; then it prints the finished lines and labels.
 */
#include "printing/posterplanpage.h"

#include "printing/printersurface.h"

#include <algorithm>
#include <cmath>

namespace {

/// The share of a box kept free along its edges, so a label never touches a seam.
constexpr double kBoxPadding = 0.08;
/// The share of the page the drawing leaves free around it, so the outline's width stays on the
/// printable area.
constexpr double kPageMargin = 0.02;

/// The edges between `count` sheets along one direction, from the poster's start: the first
/// sheet keeps its whole edge, every further one begins at its cut, `band` into it.
std::vector<double> edges(int count, double stride, double band, double length) {
    std::vector<double> at{0};
    for (int i = 1; i < count; ++i) {
        // Sheet i's printable area starts i strides along and loses its band to the cut. With 3
        // sheets 12 units long, a stride of 8 and a band of 1, the length is 28 and the edges are
        // 0, 9, 17 and 28. There is one edge more than there are sheets, which the box loop relies
        // on.
        at.push_back(band + i * stride);
    }
    at.push_back(length);
    return at;
}

/// The glued poster's size in the sheets' units: the first sheet whole, and of each further one
/// what lies beyond its neighbour's.
double posterWidth(const PosterPlanPage::Sheets& sheets) {
    return (sheets.across - 1) * sheets.strideAcross + sheets.width;
}
double posterHeight(const PosterPlanPage::Sheets& sheets) {
    return (sheets.down - 1) * sheets.strideDown + sheets.height;
}

}  // namespace

PosterPlanPage::Sheets PosterPlanPage::Sheets::of(const PosterPlan& plan) {
    const PosterPlan::Sheet first = plan.sheet(0);
    Sheets sheets;
    sheets.across = plan.across();
    sheets.down = plan.down();
    sheets.width = first.scale.x2 - first.scale.x1;
    sheets.height = first.scale.y2 - first.scale.y1;
    // One cell is one user unit, so the stride in cells needs no conversion. With a single sheet
    // in a direction the overlap may reach or exceed its cells, which makes the stride zero or
    // negative; it does no harm there, as it is multiplied by a count of zero.
    sheets.strideAcross = static_cast<double>(plan.cellsAcross() - plan.overlap());
    sheets.strideDown = static_cast<double>(plan.cellsDown() - plan.overlap());
    sheets.bandAcross = plan.bandAcross();
    sheets.bandDown = plan.bandDown();
    return sheets;
}

PosterPlanPage::Sheets PosterPlanPage::Sheets::single(double width, double height) {
    Sheets sheets;
    // The strides and bands stay 0 and both counts 1, so the poster's size is the sheet's and no
    // seams arise.
    sheets.width = width;
    sheets.height = height;
    return sheets;
}

PosterPlanPage::PosterPlanPage(const Sheets& sheets, double unitsPerPoint, qsizetype headingLength,
                               const std::function<qsizetype(int row, int column)>& placeLength)
    : sheets_(sheets) {
    const double w = sheets.width;
    const double h = sheets.height;
    const auto widthBound = [](qsizetype letters, double lineHeight) {
        return kAdvanceBound * static_cast<double>(letters) * lineHeight;
    };
    const auto label = [&](double x, double y, double lineHeight, qsizetype letters) {
        // Line heights are in units down; dividing by unitsPerPoint gives the font size. A font
        // measured at no height yields size 0, which draw skips, instead of a division by zero.
        return Label{x, y, unitsPerPoint > 0 ? lineHeight / unitsPerPoint : 0,
                     Area{x, y, x + widthBound(letters, lineHeight), y + lineHeight}};
    };

    double top = h * kPageMargin;
    if (headingLength > 0) {
        // The smallest of three limits: the nominal size, a twelfth of the page's height, and the
        // line height at which the bounded width still fits. With 96 units of room and 24 letters
        // the last one is 96 / 48 = 2 units.
        const double line = std::min({kHeadingPoints * unitsPerPoint, h / 12,
                                      w * (1 - 2 * kPageMargin) / widthBound(headingLength, 1)});
        heading_ = label(w * kPageMargin, top, line, headingLength);
        top += line * 1.5;
    }

    const double wide = posterWidth(sheets);
    const double high = posterHeight(sheets);
    const double roomAcross = w * (1 - 2 * kPageMargin);
    const double roomDown = h * (1 - kPageMargin) - top;
    // How many times smaller than the poster it is drawn.
    const double shrink = std::min(roomAcross / wide, roomDown / high);
    const double x0 = (w - wide * shrink) / 2;
    const double y0 = top + (roomDown - high * shrink) / 2;
    outline_ = {x0, y0, x0 + wide * shrink, y0 + high * shrink};

    // The edges come in the poster's own units and are then moved and shrunk in place with the
    // outline's offset and factor, so boxes and seams share the same coordinates.
    columnEdges_ = edges(sheets.across, sheets.strideAcross, sheets.bandAcross, wide);
    rowEdges_ = edges(sheets.down, sheets.strideDown, sheets.bandDown, high);
    for (double& x : columnEdges_) {
        x = x0 + x * shrink;
    }
    for (double& y : rowEdges_) {
        y = y0 + y * shrink;
    }
    // The outer edges exactly where the outline has them.
    columnEdges_.back() = outline_.x2;
    rowEdges_.back() = outline_.y2;

    for (int row = 1; row <= sheets.down; ++row) {
        for (int column = 1; column <= sheets.across; ++column) {
            Box box;
            box.number = (row - 1) * sheets.across + column;
            box.row = row;
            box.column = column;
            box.area = {columnEdges_[column - 1], rowEdges_[row - 1], columnEdges_[column],
                        rowEdges_[row]};
            const double boxWidth = box.area.x2 - box.area.x1;
            const double boxHeight = box.area.y2 - box.area.y1;
            const double innerWidth = boxWidth * (1 - 2 * kBoxPadding);
            const double innerHeight = boxHeight * (1 - 2 * kBoxPadding);
            const auto digits = static_cast<qsizetype>(QString::number(box.number).size());
            const qsizetype placeLetters = placeLength ? placeLength(row, column) : 0;
            // A place line below leaves the number at most 0.6 of the inner height. The width
            // limit depends on the digits: with 20 units inside, number 7 may be 10 units high and
            // number 12 only 5, so boxes of equal size can carry numbers of different sizes.
            const double numberLine =
                std::min({kNumberPoints * unitsPerPoint, innerHeight * (placeLetters > 0 ? 0.6 : 1),
                          innerWidth / widthBound(digits, 1)});
            const double placeLine = placeLetters > 0
                                         ? std::min({numberLine / 2, innerHeight - numberLine,
                                                     innerWidth / widthBound(placeLetters, 1)})
                                         : 0;
            const double x = box.area.x1 + boxWidth * kBoxPadding;
            // Both lines are centred in the box as one block; without a place placeLine is 0 and
            // the number stands in the middle alone.
            const double y = box.area.y1 + (boxHeight - numberLine - placeLine) / 2;
            box.numberLabel = label(x, y, numberLine, digits);
            if (placeLetters > 0) {
                box.placeLabel = label(x, y + numberLine, placeLine, placeLetters);
            }
            boxes_.push_back(box);
        }
    }
}

std::vector<PosterPlanPage::Line> PosterPlanPage::lines() const {
    const Area& o = outline_;
    std::vector<Line> lines{{o.x1, o.y1, o.x2, o.y1, kOutlinePoints},
                            {o.x2, o.y1, o.x2, o.y2, kOutlinePoints},
                            {o.x2, o.y2, o.x1, o.y2, kOutlinePoints},
                            {o.x1, o.y2, o.x1, o.y1, kOutlinePoints}};
    // The first and last edges are the outline's own sides and are left out. A single sheet has
    // just those two, so it gets no seam.
    for (std::size_t i = 1; i + 1 < columnEdges_.size(); ++i) {
        lines.push_back({columnEdges_[i], o.y1, columnEdges_[i], o.y2, kSeamPoints});
    }
    for (std::size_t i = 1; i + 1 < rowEdges_.size(); ++i) {
        lines.push_back({o.x1, rowEdges_[i], o.x2, rowEdges_[i], kSeamPoints});
    }
    return lines;
}

PosterPlanPage::Poster PosterPlanPage::poster(const Sheets& sheets) {
    return {sheets.across * sheets.down, sheets.across, sheets.down,
            posterWidth(sheets) / sheets.width, posterHeight(sheets) / sheets.height};
}

void PosterPlanPage::draw(PrinterSurface& printer, const Sheets& sheets, const QString& heading,
                          const std::function<QString(int row, int column)>& place) {
    // The scale comes first because the text height below is read in its units, and bold and
    // italic are switched off before measuring so that the measured font is the printed one.
    printer.Scale(0, 0, sheets.width, sheets.height);
    printer.FontBold(false);
    printer.FontItalic(false);
    // A line's height grows with the size; measured once, at the heading's size.
    printer.FontSize(kHeadingPoints);
    const double unitsPerPoint =
        printer.TextHeight(heading.isEmpty() ? QStringLiteral("0") : heading) / kHeadingPoints;
    // place is called here for its length and again below for its text, so it must return the same
    // text both times for the letters to stay within their bounds.
    const PosterPlanPage plan(sheets, unitsPerPoint, heading.size(), [&](int row, int column) {
        return place ? place(row, column).size() : qsizetype{0};
    });
    for (const Line& line : plan.lines()) {
        printer.Line(line.x1, line.y1, line.x2, line.y2, line.points);
    }
    const auto print = [&printer](const Label& label, const QString& text) {
        if (label.points <= 0 || text.isEmpty()) {
            return;
        }
        printer.FontSize(label.points);
        printer.CurrentX(label.x);
        printer.CurrentY(label.y);
        printer.Print(text);
    };
    print(plan.heading(), heading);
    for (const Box& box : plan.boxes()) {
        print(box.numberLabel, QString::number(box.number));
        if (place) {
            print(box.placeLabel, place(box.row, box.column));
        }
    }
}
