#pragma once

#include <cstdint>
#include <vector>

class PrinterSurface;

/// The crop marks of the four-postcard sheet, on the two lines that divide it into its quarters
/// (x = H and y = H in user units): a short mark inwards from each of the sheet's four edges
/// and a small cross where the lines meet, 0.25 points wide.
///
/// A mark is never drawn over a grid cell or a caption: one that would touch a box that is
/// taken (an inked grid, a caption) is left out, so the sheet shows only marks on free paper.
class CutMarks {
public:
    /// The marks' width in points.
    static constexpr double kWidthPoints = 0.25;
    /// An edge mark is this share of E long; each arm of the cross half of it.
    static constexpr double kLengthShare = 1.0 / 32;
    /// Six marks: four at the edges, the cross's two arms.
    static constexpr int kCount = 6;

    /// A straight mark from (x1, y1) to (x2, y2), along x = H or y = H.
    struct Mark {
        double x1, y1, x2, y2;
        bool operator==(const Mark&) const = default;
    };
    /// A part of the sheet that is taken, from (left, top) to (right, bottom), edges included.
    struct Box {
        double left, top, right, bottom;
        bool operator==(const Box&) const = default;
    };

    /// Every mark of a sheet of extent E (`pageExtent`, its height E + 2) divided at H
    /// (`copyOffset`): left, right, top and bottom edge, then the cross's horizontal and
    /// vertical arm.
    static std::vector<Mark> all(std::int64_t pageExtent, std::int64_t copyOffset);

    /// The marks of that sheet that touch none of the `taken` boxes.
    CutMarks(std::int64_t pageExtent, std::int64_t copyOffset, const std::vector<Box>& taken);

    /// The marks drawn, in the order of all().
    const std::vector<Mark>& drawn() const { return drawn_; }
    /// How many marks were left out because something lies on their line there.
    int leftOut() const { return kCount - static_cast<int>(drawn_.size()); }

    /// Draws the marks as lines.
    void draw(PrinterSurface& printer) const;

    /// Whether `mark` touches `box`; edges that only meet count as touching.
    static bool touches(const Mark& mark, const Box& box);

private:
    std::vector<Mark> drawn_;
};
