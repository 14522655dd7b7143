#include "printing/pictureextent.h"

#include "format/backwardscan.h"
#include "format/graphicrecord.h"
#include "format/progressreport.h"
#include "format/readloop.h"
#include "format/textgraphicfile.h"

#include <span>

namespace {

constexpr std::int64_t kDotsPerByte = 8;

}  // namespace

PictureExtent PictureExtent::fromLastInkedByte(std::int64_t lastInkedByte, RowLayout layout,
                                               int rowBytes) {
    PictureExtent extent;
    const std::int64_t rowLength =
        layout == RowLayout::RecordRows ? GraphicRecord::kSize : std::int64_t{rowBytes};
    // A picture without ink prints nothing that a page could cut off.
    if (lastInkedByte < 0) {
        return extent;
    }
    extent.rows_ = rowLength > 0 ? lastInkedByte / rowLength + 1 : 1;
    extent.columns_ = rowLength > 0 ? kDotsPerByte * rowLength + 1 : 0;
    return extent;
}

std::optional<PictureExtent> PictureExtent::measure(TextGraphicFile& file, RowLayout layout,
                                                    int rowBytes, const Progress& progress) {
    const std::int64_t size = file.sizeAtOpen();
    const std::int64_t total = size / GraphicRecord::kSize;
    ProgressReport report(progress, total, kProgressRecords);

    // Only the last nonzero data byte counts, so it is looked for from the end: a picture that
    // ends in ink costs one small read, holes are skipped. A file that changes under the scan,
    // or a read that fails, is walked instead; the walk reports what went wrong.
    if (size > GraphicRecord::kSize) {
        const BackwardScan::Outcome scan = file.scanBackward(
            GraphicRecord::kSize, size,
            [&](std::int64_t covered) { return report.reached(covered / GraphicRecord::kSize); });
        switch (scan.end) {
            case BackwardScan::Outcome::End::Found:
                return fromLastInkedByte(scan.offset - GraphicRecord::kSize, layout, rowBytes);
            case BackwardScan::Outcome::End::AllZero:
                return fromLastInkedByte(-1, layout, rowBytes);
            case BackwardScan::Outcome::End::Cancelled:
                return std::nullopt;
            case BackwardScan::Outcome::End::Interrupted:
                break;
        }
    }

    std::int64_t lastInked = -1;
    std::int64_t done = 0;
    // The walk reports from the start again.
    ProgressReport walked(progress, total, kProgressRecords);
    ReadLoop::runBlocks(
        file, [&] { return !walked.cancelled(); },
        [&](std::int64_t firstRecordNo, std::span<const std::uint8_t> bytes) {
            if (const std::int64_t last = BackwardScan::inBytes(bytes); last >= 0) {
                lastInked = (firstRecordNo - 2) * GraphicRecord::kSize + last;
            }
            done += static_cast<std::int64_t>(bytes.size()) / GraphicRecord::kSize;
            walked.reached(done);
        });
    if (walked.cancelled()) {
        return std::nullopt;
    }
    return fromLastInkedByte(lastInked, layout, rowBytes);
}
