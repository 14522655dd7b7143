#include "printing/pictureextent.h"

#include "format/graphicrecord.h"
#include "format/readloop.h"
#include "format/textgraphicfile.h"

#include <cstring>
#include <span>

namespace {

constexpr std::int64_t kDotsPerByte = 8;

/// The position of the last nonzero byte, -1 when all are zero. Most of a picture is empty:
/// zero runs are passed eight bytes at a time.
std::int64_t lastNonZero(std::span<const std::uint8_t> bytes) {
    auto end = static_cast<std::int64_t>(bytes.size());
    const std::uint8_t* data = bytes.data();
    while (end % 8 != 0) {
        if (data[end - 1] != 0) {
            return end - 1;
        }
        --end;
    }
    while (end >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, data + end - 8, sizeof word);
        if (word != 0) {
            break;
        }
        end -= 8;
    }
    while (end > 0) {
        if (data[end - 1] != 0) {
            return end - 1;
        }
        --end;
    }
    return -1;
}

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
    const std::int64_t total = file.sizeAtOpen() / GraphicRecord::kSize;
    std::int64_t lastInked = -1;
    std::int64_t done = 0;
    std::int64_t nextReport = kProgressRecords;
    bool cancelled = false;
    ReadLoop::runBlocks(
        file, [&] { return !cancelled; },
        [&](std::int64_t firstRecordNo, std::span<const std::uint8_t> bytes) {
            if (const std::int64_t last = lastNonZero(bytes); last >= 0) {
                lastInked = (firstRecordNo - 2) * GraphicRecord::kSize + last;
            }
            done += static_cast<std::int64_t>(bytes.size()) / GraphicRecord::kSize;
            if (progress && done >= nextReport) {
                nextReport = done + kProgressRecords;
                cancelled = !progress(done, total);
            }
        });
    if (cancelled) {
        return std::nullopt;
    }
    return fromLastInkedByte(lastInked, layout, rowBytes);
}
