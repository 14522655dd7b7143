#pragma once

#include "format/graphicrecord.h"
#include "format/textgraphicfile.h"

#include <cstdint>
#include <span>

/// The one walk over the data records that the preview and both prints share.
///
/// The end-of-file flag is tested before every read, so the record whose read runs into the end
/// of the file is still handed over once: for a file of k whole records that is record k + 1
/// (all zeros), for a file ending in a partial record that record, zero-filled.
namespace ReadLoop {

/// Calls `visit(recordNo, record)` for records 2, 3, … while `keepGoing()` holds and the
/// end of the file has not been met. The caller has read record 1 before.
template <typename KeepGoing, typename Visit>
void run(TextGraphicFile& file, KeepGoing&& keepGoing, Visit&& visit) {
    for (std::int64_t recordNo = 2; keepGoing() && !file.eof(); ++recordNo) {
        const GraphicRecord record = file.get(recordNo);
        visit(recordNo, record);
    }
}

template <typename Visit>
void run(TextGraphicFile& file, Visit&& visit) {
    run(
        file, [] { return true; }, visit);
}

/// The same walk, record for record, handed over in runs of consecutive records straight
/// from the read buffer: `visitRun(firstRecordNo, bytes)`, 16 bytes per record. The record
/// that runs into the end of the file is the last one of the last run, handed over once.
/// `keepGoing()` is asked before each run.
template <typename KeepGoing, typename VisitRun>
void runBlocks(TextGraphicFile& file, KeepGoing&& keepGoing, VisitRun&& visitRun) {
    for (std::int64_t recordNo = 2; keepGoing() && !file.eof();) {
        const std::span<const std::uint8_t> bytes = file.getRun(recordNo);
        visitRun(recordNo, bytes);
        recordNo += static_cast<std::int64_t>(bytes.size()) / GraphicRecord::kSize;
    }
}

}  // namespace ReadLoop
