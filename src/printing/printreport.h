#pragma once

#include <cstdint>

/// What a print laid out on its sheet, for a preview to tell about it.
struct PrintReport {
    /// E: the page's width in user units; its height is E + 2.
    std::int64_t pageExtent = 0;
    /// H: how far the copies lie apart (0 for one copy).
    std::int64_t copyOffset = 0;
    /// The printable area's width and height in user units, its cells' count across and down:
    /// E and E + 2, and more by the band the cut marks leave around the cards.
    double sheetWidth = 0;
    double sheetHeight = 0;
    /// Whether the sheet got cut marks, and how many (all of CutMarks::kCount, whatever the
    /// picture: they stand in a band of their own).
    bool cutMarks = false;
    int cutMarksDrawn = 0;
    /// A poster's sheets across and down; 1 and 1 for one sheet.
    int sheetsAcross = 1;
    int sheetsDown = 1;
};
