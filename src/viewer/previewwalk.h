#pragma once

#include "format/rowlayout.h"

#include <cstdint>

struct GraphicRecord;
struct HeaderRecord;
class PictureSurface;

/// Turns the data records of one preview into dots on the picture surface and keeps the bit
/// count that the row estimate needs.
///
/// Upright (orientation "H") a dot of row offset o and position p is drawn at (300 + p, 150 + o)
/// and (300 + p, 157 + o); turned at (407 + o, B − p) and (400 + o, B − p), with the baseline B
/// 2200 for RecordRows and 2700 for FlowingRows.
class PreviewWalk {
public:
    /// `lastInkBit` is the window's own value: it changes only where a byte inks a dot.
    PreviewWalk(RowLayout layout, const HeaderRecord& header, PictureSurface& surface,
                std::int64_t& lastInkBit);

    void visit(std::int64_t recordNo, const GraphicRecord& record);

    /// Data bits handled so far in this run.
    std::int64_t bitCounter() const { return bitCounter_; }

private:
    void visitByte(std::uint8_t value, std::int64_t byteColumn);

    RowLayout layout_;
    bool upright_;
    std::int64_t rowPeriod_;
    std::int64_t baseline_;
    PictureSurface& surface_;
    std::int64_t& lastInkBit_;
    std::int64_t bitCounter_ = 0;
    std::int64_t rowOffset_ = 40;
    std::int64_t byteColumn_ = 0;  // FlowingRows only
};
