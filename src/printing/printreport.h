#pragma once

#include <cstdint>

/// What a print laid out on its sheet, for a preview to tell about it.
struct PrintReport {
    /// E: the page's width in user units; its height is E + 2.
    std::int64_t pageExtent = 0;
    /// H: how far the copies lie apart (0 for one copy).
    std::int64_t copyOffset = 0;
    /// Whether the sheet was to get cut marks, how many it got, and how many were left out
    /// where a grid or a caption reaches their line.
    bool cutMarks = false;
    int cutMarksDrawn = 0;
    int cutMarksLeftOut = 0;
};
