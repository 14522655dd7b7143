#include "preview/previewwalk.h"

#include "format/backwardscan.h"
#include "format/graphicrecord.h"
#include "format/headerrecord.h"
#include "preview/picturesurface.h"

#include <algorithm>
#include <limits>

namespace {

// Smallest whole q with q × divisor ≥ value, for a positive divisor and any value.
std::int64_t ceilDiv(std::int64_t value, std::int64_t divisor) {
    return value >= 0 ? value / divisor + (value % divisor != 0) : -(-value / divisor);
}

}  // namespace

PreviewWalk::PreviewWalk(RowLayout layout, const HeaderRecord& header, PictureSurface& surface,
                         std::int64_t& lastInkBit)
    : layout_(layout),
      upright_(header.isUpright()),
      rowBytes_(header.rowBytes),
      rowPeriod_(header.rowPeriod()),
      baseline_(layout == RowLayout::RecordRows ? 2200 : 2700),
      surface_(surface),
      lastInkBit_(lastInkBit) {
    const PictureSurface::Extent extent = surface.extent();
    // A column's dots lie at positions 120 × column + 15 to 120 × column + 120.
    if (upright_) {
        rowLimit_ = extent.height - 150;  // y = 150 + rowOffset and 7 below
        columnLimit_ =
            ceilDiv(extent.width - 315, 120);  // x = 300 + position, from 315 + 120 × column
    } else {
        rowLimit_ = extent.width - 400;             // x = 400 + rowOffset and 7 right
        columnLimit_ = (baseline_ - 15) / 120 + 1;  // y = B − position, below 0 from here on
    }
    columnLimit_ = std::max<std::int64_t>(columnLimit_, 1);

    // Counts of rows are kept below this, so that rows × bytes per row cannot overflow.
    constexpr std::int64_t kManyRows = std::numeric_limits<std::int64_t>::max() / 1024;
    if (columnLimit_ <= 1) {
        shownBytesBound_ = 0;  // even byte column 1 lies off the surface
    } else if (layout_ == RowLayout::RecordRows) {
        // Record r is the row at offset 20 r; records 2, 3, … up to the last one above the limit.
        const std::int64_t records = std::max<std::int64_t>(0, ceilDiv(rowLimit_, 20) - 2);
        shownBytesBound_ = std::min(records, kManyRows) * GraphicRecord::kSize;
    } else if (rowBytes_ == 0) {
        // Byte j stands in byte column j + 1 of the row at 60, which never ends.
        shownBytesBound_ = rowLimit_ > 60 ? columnLimit_ - 1 : 0;
    } else {
        // Byte j stands in the row at 40 + 20 × floor(j / rowBytes).
        const std::int64_t rows = std::max<std::int64_t>(0, ceilDiv(rowLimit_ - 40, 20));
        shownBytesBound_ = std::min(rows, kManyRows) * rowBytes_;
    }
}

void PreviewWalk::visit(std::int64_t recordNo, const GraphicRecord& record) {
    visitRun(recordNo, record.bytes);
}

void PreviewWalk::visitRun(std::int64_t firstRecordNo, std::span<const std::uint8_t> bytes) {
    if (layout_ == RowLayout::RecordRows) {
        visitRecordRows(firstRecordNo, bytes);
    } else {
        visitFlowingRows(bytes);
    }
    bytesHandled_ += static_cast<std::int64_t>(bytes.size());
}

void PreviewWalk::visitRecordRows(std::int64_t firstRecordNo, std::span<const std::uint8_t> bytes) {
    const auto records = static_cast<std::int64_t>(bytes.size()) / GraphicRecord::kSize;
    for (std::int64_t r = 0; r < records; ++r) {
        const std::int64_t rowOffset = 20 * (firstRecordNo + r);
        const std::int64_t start = r * GraphicRecord::kSize;
        if (rowOffset >= rowLimit_) {
            hiddenBytes(bytes.subspan(static_cast<std::size_t>(start)), bytesHandled_ + start);
            return;
        }
        shownBytes(bytes.subspan(static_cast<std::size_t>(start), GraphicRecord::kSize),
                   bytesHandled_ + start, rowOffset, 1);
    }
}

void PreviewWalk::visitFlowingRows(std::span<const std::uint8_t> bytes) {
    const auto count = static_cast<std::int64_t>(bytes.size());
    std::int64_t at = 0;
    while (at < count) {
        // Where the next byte goes: a byte that fills the row period opens the next row.
        std::int64_t column = byteColumn_ + 1;
        std::int64_t rowOffset = rowOffset_;
        if (column == rowPeriod_) {
            column = 1;
            rowOffset += 20;
        }
        if (rowOffset >= rowLimit_) {
            hiddenBytes(bytes.subspan(static_cast<std::size_t>(at)), bytesHandled_ + at);
            skipFlowing(count - at);
            return;
        }
        // A rowBytes of 0 never closes the row: the rest of the run stays in it.
        const std::int64_t inRow =
            rowBytes_ == 0 ? count - at : std::min(count - at, rowBytes_ - column + 1);
        const std::int64_t shown = std::clamp<std::int64_t>(columnLimit_ - column, 0, inRow);
        shownBytes(bytes.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(shown)),
                   bytesHandled_ + at, rowOffset, column);
        if (shown < inRow) {
            hiddenBytes(bytes.subspan(static_cast<std::size_t>(at + shown),
                                      static_cast<std::size_t>(inRow - shown)),
                        bytesHandled_ + at + shown);
        }
        byteColumn_ = column + inRow - 1;
        rowOffset_ = rowOffset;
        at += inRow;
    }
}

void PreviewWalk::skipFlowing(std::int64_t count) {
    if (count <= 0) {
        return;
    }
    if (rowBytes_ == 0) {
        if (byteColumn_ == 0) {
            rowOffset_ += 20;
        }
        byteColumn_ += count;
        return;
    }
    const std::int64_t reach = byteColumn_ + count - 1;
    rowOffset_ += 20 * (reach / rowBytes_);
    byteColumn_ = reach % rowBytes_ + 1;
}

void PreviewWalk::shownBytes(std::span<const std::uint8_t> bytes, std::int64_t firstIndex,
                             std::int64_t rowOffset, std::int64_t firstColumn) {
    const std::int64_t last = BackwardScan::inBytes(bytes);
    if (last < 0) {
        return;
    }
    lastInkBit_ = 8 * (firstIndex + last);
    // Byte columns from the limit on lie off the surface.
    const auto shown = static_cast<std::size_t>(std::clamp<std::int64_t>(
        columnLimit_ - firstColumn, 0, static_cast<std::int64_t>(bytes.size())));
    if (shown == 0) {
        return;
    }
    // The run's dots go to the surface at once: it may set them faster than one by one.
    const std::int64_t pos = 120 * firstColumn + 15;
    PictureSurface::ByteDots dots;
    if (upright_) {
        dots = {300 + pos, 150 + rowOffset, 300 + pos, 157 + rowOffset, 15, 0, 120, 0};
    } else {
        dots = {
            407 + rowOffset, baseline_ - pos, 400 + rowOffset, baseline_ - pos, 0, -15, 0, -120};
    }
    surface_.PSetBytes(bytes.first(shown), dots);
}

void PreviewWalk::hiddenBytes(std::span<const std::uint8_t> bytes, std::int64_t firstIndex) {
    const std::int64_t last = BackwardScan::inBytes(bytes);
    if (last >= 0) {
        lastInkBit_ = 8 * (firstIndex + last);
    }
}
