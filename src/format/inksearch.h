#pragma once

#include "format/progress.h"

#include <cstdint>
#include <functional>
#include <span>

class TextGraphicFile;

/// Finds the nonzero data bytes that matter of a text-graphic file without walking what need
/// not be walked: the preview, the print's measure and the print walk each read the records
/// they draw in order and want of the rest only where its ink lies.
///
/// The rest is looked through from the end (holes skipped, see BackwardScan); where that cannot
/// tell (the file changed under it, a read failed) the records are walked instead, as the read
/// loop hands them over, so that the file reports what went wrong.
class InkSearch {
public:
    /// Consecutive records from `firstRecordNo` on, 16 bytes each, straight from the read buffer.
    using VisitRun =
        std::function<void(std::int64_t firstRecordNo, std::span<const std::uint8_t> bytes)>;

    struct Walk {
        /// Data records between two progress reports.
        std::int64_t progressInterval = 1;
        /// The first record the search reads (record 1, the header, has been read before).
        std::int64_t firstRecordNo = 2;
        /// While this holds (asked before each run), the records are read in order and handed
        /// to `visitHead`; empty for no head.
        std::function<bool()> inHead;
        VisitRun visitHead;
        /// Whether a walk that stands in for the look from the end reports its progress from
        /// the start again rather than going on with the report the look left.
        bool walkReportsAfresh = false;
    };

    struct Outcome {
        /// The file offset of the last nonzero byte after the head; -1 where there is none
        /// (or, cancelled, none was found so far).
        std::int64_t lastOffset = -1;
        /// Data records from `firstRecordNo` on that were read (head and walk), or, where the
        /// look from the end got through, as many as the read loop hands over: the one that
        /// runs into the end of the file included.
        std::int64_t records = 0;
        bool cancelled = false;
    };

    /// Reads the head of `file` and finds the last ink of the rest. `progress` is told every
    /// `progressInterval` records how far the search has got (records from record 2 on) out of
    /// the records the file held when it was opened; returning false cancels. A read error
    /// ends the reading; the file reports it.
    static Outcome lastInk(TextGraphicFile& file, const Progress& progress, const Walk& walk);

    /// The file offset of the first nonzero byte from `offset` up to `end` (excluded), holes
    /// skipped; -1 where there is none. `looked(bytes)` is told now and then how many bytes
    /// from `offset` on are behind; false stops the search, which then ends with -1 and
    /// `*cancelled` set. A read error ends it with -1; the file reports it.
    static std::int64_t firstInk(TextGraphicFile& file, std::int64_t offset, std::int64_t end,
                                 const std::function<bool(std::int64_t bytes)>& looked,
                                 bool* cancelled);
};
