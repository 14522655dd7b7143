#pragma once

#include "printing/cutmarks.h"
#include "printing/posterplan.h"

#include <QString>

#include <functional>
#include <vector>

class PrinterSurface;

/// The page after a poster's sheets that shows how they go together: the outline of the glued
/// poster divided into its sheets, each box with the sheet's number and place, and a heading
/// line above. The page takes the scale of a sheet, (0, 0) to (width, height) of the sheets'
/// units, so the drawing is the poster shrunk alike across and down, whatever the paper.
///
/// The print knows a text's height but not its width. A label's width is bounded by
/// kAdvanceBound line heights a letter: a letter's advance is at most its size, which is at
/// most its line's height, and a unit across is at least half as long as a unit down where the
/// printable area is at most twice as high as wide (every usual paper, either way up).
class PosterPlanPage {
public:
    using Area = CutMarks::Area;

    /// A label's width in user units across over its letters' count and its line height in
    /// units down (see above).
    static constexpr double kAdvanceBound = 2;
    /// The heading's size where the page has room for it.
    static constexpr double kHeadingPoints = 12;
    /// The largest size of a sheet's number.
    static constexpr double kNumberPoints = 72;
    /// The width of the poster's outline and of the seams between its sheets.
    static constexpr double kOutlinePoints = 1.0;
    static constexpr double kSeamPoints = 0.5;

    /// How the sheets lie: their count across and down, a sheet's printable area in user units,
    /// how far one sheet's cut edge lies from its neighbour's, and how much of a sheet's edge
    /// (its band up to the cut) is cut off where a neighbour lies to its left or above.
    struct Sheets {
        int across = 1;
        int down = 1;
        double width = 0;
        double height = 0;
        double strideAcross = 0;
        double strideDown = 0;
        double bandAcross = 0;
        double bandDown = 0;

        static Sheets of(const PosterPlan& plan);
        /// One sheet of `width` by `height` units that is the whole poster.
        static Sheets single(double width, double height);
    };

    /// What the heading tells: the sheets' count and arrangement and the glued poster's size,
    /// in widths and heights of a sheet's printable area (the caller knows them in cm).
    struct Poster {
        int count = 1;
        int across = 1;
        int down = 1;
        double widths = 1;
        double heights = 1;
    };

    /// A line of text: its top-left corner, its size in points and the box its letters stay in.
    struct Label {
        double x = 0;
        double y = 0;
        double points = 0;
        Area bounds{};
    };

    /// A sheet's part of the glued poster, with its number and, under it, its place.
    struct Box {
        int number = 0;
        int row = 0;
        int column = 0;
        Area area{};
        Label numberLabel;
        Label placeLabel;
    };

    struct Line {
        double x1, y1, x2, y2;
        double points;
    };

    /// Lays the page out. `unitsPerPoint` is the font's line height in units down per point of
    /// its size, `headingLength` the heading's letters (none: 0), `placeLength` a box's place's
    /// letters (0 for none).
    PosterPlanPage(const Sheets& sheets, double unitsPerPoint, qsizetype headingLength,
                   const std::function<qsizetype(int row, int column)>& placeLength);

    /// The scale of the page: the printable area in user units.
    Area page() const { return {0, 0, sheets_.width, sheets_.height}; }
    /// The glued poster's outline on the page; the boxes tile it.
    Area outline() const { return outline_; }
    const std::vector<Box>& boxes() const { return boxes_; }
    /// The heading; of no size where it has no letters.
    const Label& heading() const { return heading_; }
    /// The outline's four sides and the seams, each across the whole poster.
    std::vector<Line> lines() const;
    /// What the heading of the plan of `sheets` tells.
    static Poster poster(const Sheets& sheets);

    /// Draws the page on `printer` in its current font (upright, not bold): the lines, the
    /// heading and each box's number and place. `heading` or `place` may be empty.
    static void draw(PrinterSurface& printer, const Sheets& sheets, const QString& heading,
                     const std::function<QString(int row, int column)>& place);

private:
    Sheets sheets_;
    Area outline_{};
    Label heading_;
    std::vector<Box> boxes_;
    std::vector<double> columnEdges_;
    std::vector<double> rowEdges_;
};
