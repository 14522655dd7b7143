#pragma once

#include <cstdint>
#include <vector>

class PrinterSurface;

/// The crop marks of the four-postcard sheet, set as printers set them: outside what is cut
/// out. The four cards leave a band free along the printable area's outer edges, and a mark
/// stands in that band on each end of the two lines that divide the sheet into its quarters
/// (x = H and y = H in user units), 0.25 points wide. Nothing else is printed in the band, so
/// every mark is drawn whatever the picture, and none touches a letter.
///
/// There is no cross where the two lines meet: the marks at the edges fix both lines already,
/// and a cross in the middle would stay on the corners of all four cards once they are cut.
class CutMarks {
public:
    /// The marks' width in points: the usual width of crop marks, thin enough to cut through
    /// and still clear on every printer.
    static constexpr double kWidthPoints = 0.25;
    /// The band's share of the printable area's width (left and right) and of its height (top
    /// and bottom). On A4 that is about 4 mm across and 6 mm down, on A6 2 and 3 mm: room for
    /// a mark a ruler finds, and little taken from the cards. The print knows its page only in
    /// user units, so the band is a share rather than a fixed length.
    static constexpr double kBandShare = 1.0 / 50;
    /// A mark runs from the printable area's edge over this share of the band; the rest stays
    /// free between the mark and the cards.
    static constexpr double kMarkShare = 0.75;
    /// Four marks: left, right, top and bottom.
    static constexpr int kCount = 4;

    /// A straight mark from (x1, y1) to (x2, y2), along x = H or y = H.
    struct Mark {
        double x1, y1, x2, y2;
        bool operator==(const Mark&) const = default;
    };
    /// The user coordinates of the printable area's top-left (x1, y1) and bottom-right (x2, y2)
    /// corners, for the printer's Scale.
    struct Area {
        double x1, y1, x2, y2;
        bool operator==(const Area&) const = default;
    };

    /// The scale of a sheet of extent E (`pageExtent`, its height E + 2): (0, 0)-(E, E + 2) on
    /// a plain sheet; with `marked` the same user coordinates for the cards, and the band
    /// around them, of kBandShare of the printable area on each side.
    static Area sheet(std::int64_t pageExtent, bool marked);

    /// Every mark of a marked sheet of extent E divided at H (`copyOffset`), in the band of
    /// sheet(E, true): left, right, top and bottom.
    static std::vector<Mark> all(std::int64_t pageExtent, std::int64_t copyOffset);

    /// Draws the marks of that sheet as lines.
    static void draw(PrinterSurface& printer, std::int64_t pageExtent, std::int64_t copyOffset);
};
