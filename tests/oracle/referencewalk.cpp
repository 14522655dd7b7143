/*
 * Each record passes through visit, which settles the row offset and column of its sixteen bytes,
 * and then bit by bit through byte. The row, column and bit counters persist between calls, so
 * records must be visited in order.
 */
#include "oracle/referencewalk.h"

#include "preview/picturesurface.h"

ReferenceWalk::ReferenceWalk(bool flowing, std::uint8_t rowBytes, std::uint8_t orientation,
                             PictureSurface& surface, std::int64_t& lastInkBit)
    : flowing_(flowing),
      rowPeriod_(rowBytes + 1),
      orientation_(orientation),
      surface_(surface),
      lastInkBit_(lastInkBit) {}

void ReferenceWalk::visit(std::int64_t recordNo, const GraphicRecord& record) {
    // Here the record number alone sets the row: record 2 lies at 40, record 3 at 60.
    if (!flowing_) {
        rowOffset_ = 20 * recordNo;
    }
    for (int b = 1; b <= 16; ++b) {
        std::int64_t byteColumn = b;
        if (flowing_) {
            byteColumn_ += 1;
            if (byteColumn_ == rowPeriod_) {
                byteColumn_ = 1;
                rowOffset_ += 20;
            }
            byteColumn = byteColumn_;
        }
        byte(record.bytes[b - 1], byteColumn);
    }
}

void ReferenceWalk::byte(std::uint8_t value, std::int64_t byteColumn) {
    // Must precede the loop, which moves the counter on by 8.
    if (value > 0) {
        lastInkBit_ = bitCounter_;
    }
    const std::int64_t baseline = flowing_ ? 2700 : 2200;
    int mask = 128;
    for (int i = 1; i <= 8; ++i) {
        // Dots stay 15 apart across bytes: column 1 ends at 240, column 2 starts at 255.
        const std::int64_t pos = 15 * i + 120 * byteColumn;
        bitCounter_ += 1;
        if ((value & mask) != 0) {
            if (orientation_ == 'H') {
                surface_.PSet(300 + pos, 150 + rowOffset_);
                surface_.PSet(300 + pos, 157 + rowOffset_);
            } else {
                surface_.PSet(407 + rowOffset_, baseline - pos);
                surface_.PSet(400 + rowOffset_, baseline - pos);
            }
        }
        mask /= 2;
    }
}
