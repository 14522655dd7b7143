/*
 * The visit method turns each record into bytes with a row offset and a column, and visitByte
 * counts the bits and draws two dots for each set one. Counters carry over from call to call, so
 * the records must come in file order.
 */
#include "viewer/previewwalk.h"

#include "format/graphicrecord.h"
#include "format/headerrecord.h"
#include "viewer/picturesurface.h"

PreviewWalk::PreviewWalk(RowLayout layout, const HeaderRecord& header, PictureSurface& surface,
                         std::int64_t& lastInkBit)
    : layout_(layout),
      upright_(header.isUpright()),
      rowPeriod_(header.rowPeriod()),
      baseline_(layout == RowLayout::RecordRows ? 2200 : 2700),
      surface_(surface),
      lastInkBit_(lastInkBit) {}

void PreviewWalk::visit(std::int64_t recordNo, const GraphicRecord& record) {
    if (layout_ == RowLayout::RecordRows) {
        rowOffset_ = 20 * recordNo;
        for (int b = 1; b <= GraphicRecord::kSize; ++b) {
            visitByte(record.bytes[b - 1], b);
        }
        return;
    }
    for (const std::uint8_t value : record.bytes) {
        ++byteColumn_;
        // The wrap comes before the byte is drawn: with a period of 17, columns run from 1 to 16
        // and the seventeenth byte opens the next row.
        if (byteColumn_ == rowPeriod_) {
            byteColumn_ = 1;
            rowOffset_ += 20;
        }
        visitByte(value, byteColumn_);
    }
}

void PreviewWalk::visitByte(std::uint8_t value, std::int64_t byteColumn) {
    if (value == 0) {
        bitCounter_ += 8;
        return;
    }
    // Taken before the bits are counted: ink in the third byte gives 16.
    lastInkBit_ = bitCounter_;
    for (int i = 1; i <= 8; ++i) {
        const int mask = 0x80 >> (i - 1);
        const std::int64_t pos = 15 * i + 120 * byteColumn;
        ++bitCounter_;
        if ((value & mask) == 0) {
            continue;
        }
        if (upright_) {
            surface_.PSet(300 + pos, 150 + rowOffset_);
            surface_.PSet(300 + pos, 157 + rowOffset_);
        } else {
            surface_.PSet(407 + rowOffset_, baseline_ - pos);
            surface_.PSet(400 + rowOffset_, baseline_ - pos);
        }
    }
}
