/*
 * Locates ink by file offset from either direction. lastInk reads an optional head forward, then
 * scans the remainder backward, and falls back to a forward walk when the scan is interrupted or
 * has no range to cover. firstInk goes forward, alternating between asking the file where data
 * lies and searching the run read there. Both depend on the file's end flag, which reading moves
 * on, and leave read errors with the file.
 */
#include "format/inksearch.h"

#include "format/backwardscan.h"
#include "format/graphicrecord.h"
#include "format/progressreport.h"
#include "format/textgraphicfile.h"

#include <algorithm>
#include <limits>

InkSearch::Outcome InkSearch::lastInk(TextGraphicFile& file, const Progress& progress,
                                      const Walk& walk) {
    Outcome outcome;
    const std::int64_t size = file.sizeAtOpen();
    // The read loop visits as many records as the file has whole ones, header included: the
    // record past the end, or the partial one, stands in for the header.
    const std::int64_t total = size / GraphicRecord::kSize;
    ProgressReport report(progress, total, walk.progressInterval);
    std::int64_t recordNo = walk.firstRecordNo;

    // The head: read in order and handed over.
    if (walk.inHead) {
        while (!file.eof() && walk.inHead() && !report.cancelled()) {
            const std::span<const std::uint8_t> bytes = file.getRun(recordNo);
            walk.visitHead(recordNo, bytes);
            recordNo += static_cast<std::int64_t>(bytes.size()) / GraphicRecord::kSize;
            // recordNo is the next record to read and data starts at record 2: with records 2 to 5
            // read it is 6, and 4 are behind.
            report.reached(recordNo - 2);
        }
    }
    outcome.records = recordNo - walk.firstRecordNo;
    if (file.eof() || report.cancelled()) {
        outcome.cancelled = report.cancelled();
        return outcome;
    }

    // The rest matters only through its last nonzero byte, looked for from the end. Where the
    // file holds more than its size said, or changes under the scan, it is walked instead.
    const std::int64_t headEnd = (recordNo - 1) * GraphicRecord::kSize;
    // A head that read past the size taken at opening leaves the scan no range, so the walk below
    // goes on from recordNo.
    if (size >= headEnd) {
        const std::int64_t headRecords = recordNo - 2;
        const BackwardScan::Outcome scan =
            file.scanBackward(headEnd, size, [&](std::int64_t covered) {
                return report.reached(headRecords + covered / GraphicRecord::kSize);
            });
        switch (scan.end) {
            case BackwardScan::Outcome::End::Found:
                outcome.lastOffset = scan.offset;
                [[fallthrough]];
            case BackwardScan::Outcome::End::AllZero:
                // Matches what a walk would count. For 160 bytes total is 10: starting at record 2
                // gives 10 (records 2 to 11, the last past the end), starting at 5 gives 7.
                outcome.records = total - (walk.firstRecordNo - 2);
                return outcome;
            case BackwardScan::Outcome::End::Cancelled:
                outcome.cancelled = true;
                return outcome;
            case BackwardScan::Outcome::End::Interrupted:
                break;
        }
    }

    file.limitBlock(std::numeric_limits<std::int64_t>::max());
    ProgressReport afresh(progress, total, walk.progressInterval);
    // The scan's report stays quiet until the walk passes the step where it is next due; the fresh
    // one is due after a single interval.
    ProgressReport& walked = walk.walkReportsAfresh ? afresh : report;
    while (!file.eof() && !walked.cancelled()) {
        const std::span<const std::uint8_t> bytes = file.getRun(recordNo);
        if (const std::int64_t last = BackwardScan::inBytes(bytes); last >= 0) {
            // Later runs overwrite earlier finds, so the last one stands. Index 5 in a run
            // starting at record 4 gives offset 53.
            outcome.lastOffset = (recordNo - 1) * GraphicRecord::kSize + last;
        }
        recordNo += static_cast<std::int64_t>(bytes.size()) / GraphicRecord::kSize;
        walked.reached(recordNo - 2);
    }
    outcome.records = recordNo - walk.firstRecordNo;
    outcome.cancelled = walked.cancelled();
    return outcome;
}

std::int64_t InkSearch::firstInk(TextGraphicFile& file, std::int64_t offset, std::int64_t end,
                                 const std::function<bool(std::int64_t bytes)>& looked,
                                 bool* cancelled) {
    *cancelled = false;
    std::int64_t at = std::max<std::int64_t>(offset, 0);
    file.limitBlock(std::numeric_limits<std::int64_t>::max());
    while (at < end) {
        // Holes are passed with one call each; data is read a block at a time.
        const std::int64_t data = file.dataFrom(at);
        if (data < 0 || data >= end) {
            return -1;
        }
        // Runs start on record borders, so the offset is rounded down: data at 37 lies in record
        // 3, whose run starts at 32, and the search begins at index 5.
        const std::int64_t recordNo = data / GraphicRecord::kSize + 1;
        const std::int64_t runStart = (recordNo - 1) * GraphicRecord::kSize;
        const std::span<const std::uint8_t> bytes = file.getRun(recordNo);
        if (file.readError()) {
            return -1;
        }
        const auto from = static_cast<std::size_t>(std::max(at, data) - runStart);
        const auto to = static_cast<std::size_t>(
            std::min<std::int64_t>(end - runStart, static_cast<std::int64_t>(bytes.size())));
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(from);
        // Taking the larger index keeps the range valid, merely empty, when the run ends before
        // the starting point.
        const auto last = bytes.begin() + static_cast<std::ptrdiff_t>(std::max(from, to));
        const auto found = std::find_if(first, last, [](std::uint8_t b) { return b != 0; });
        if (found != last) {
            return runStart + static_cast<std::int64_t>(found - bytes.begin());
        }
        at = runStart + static_cast<std::int64_t>(std::max(from, to));
        // Tested only after the search, since the run that meets the end of the file may still
        // hold ink.
        if (file.eof()) {
            return -1;
        }
        if (looked && !looked(at - offset)) {
            *cancelled = true;
            return -1;
        }
    }
    return -1;
}
