#include "preview/previewwalk.h"

#include "format/backwardscan.h"
#include "format/graphicrecord.h"
#include "format/headerrecord.h"
#include "preview/picturesurface.h"

#include <algorithm>
#include <bit>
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
      width_(surface.extent().width),
      height_(surface.extent().height),
      lastInkBit_(lastInkBit) {
    // A column's dots lie at positions 120 × column + 15 to 120 × column + 120.
    if (upright_) {
        rowLimit_ = height_ - 150;                  // y = 150 + rowOffset and 7 below
        columnLimit_ = ceilDiv(width_ - 315, 120);  // x = 300 + position, from 315 + 120 × column
    } else {
        rowLimit_ = width_ - 400;                   // x = 400 + rowOffset and 7 right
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
        for (int b = 1; b <= GraphicRecord::kSize; ++b) {
            shownByte(bytes[static_cast<std::size_t>(start + b - 1)], bytesHandled_ + start + b - 1,
                      rowOffset, b);
        }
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
        for (std::int64_t t = 0; t < shown; ++t) {
            shownByte(bytes[static_cast<std::size_t>(at + t)], bytesHandled_ + at + t, rowOffset,
                      column + t);
        }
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

void PreviewWalk::shownByte(std::uint8_t value, std::int64_t index, std::int64_t rowOffset,
                            std::int64_t byteColumn) {
    if (value == 0) {
        return;
    }
    lastInkBit_ = 8 * index;
    if (byteColumn >= columnLimit_) {
        return;
    }
    // The inked bits only, from the most significant on: no step, and no branch the processor
    // could guess wrong, for an empty one.
    unsigned bits = value;
    const std::int64_t column = 120 * byteColumn;
    while (bits != 0) {
        const int lead = std::countl_zero(static_cast<std::uint8_t>(bits));
        bits ^= 0x80u >> lead;
        const std::int64_t pos = 15 * (lead + 1) + column;
        if (upright_) {
            dot(300 + pos, 150 + rowOffset);
            dot(300 + pos, 157 + rowOffset);
        } else {
            dot(407 + rowOffset, baseline_ - pos);
            dot(400 + rowOffset, baseline_ - pos);
        }
    }
}

void PreviewWalk::hiddenBytes(std::span<const std::uint8_t> bytes, std::int64_t firstIndex) {
    const std::int64_t last = BackwardScan::inBytes(bytes);
    if (last >= 0) {
        lastInkBit_ = 8 * (firstIndex + last);
    }
}

void PreviewWalk::dot(std::int64_t x, std::int64_t y) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) {
        surface_.PSet(x, y);
    }
}
