#pragma once

#include "format/rowlayout.h"

#include <cstdint>
#include <span>

struct GraphicRecord;
struct HeaderRecord;
class PictureSurface;

/// Turns the data records of one preview into dots on the picture surface and keeps the bit
/// count that the row estimate needs.
///
/// Upright (orientation "H") a dot of row offset o and position p is drawn at (300 + p, 150 + o)
/// and (300 + p, 157 + o); turned at (407 + o, B − p) and (400 + o, B − p), with the baseline B
/// 2200 for RecordRows and 2700 for FlowingRows.
///
/// Only the dots that fall on the surface's extent are drawn, in the order the bits come. Rows
/// only move down (turned: right) and a row's byte columns only move right (turned: up), so
/// once a row or a column lies off the surface, so does everything after it; of those bytes
/// only the last inked one matters, and it is found without stepping through their bits.
class PreviewWalk {
public:
    /// `lastInkBit` is the window's own value: it changes only where a byte inks a dot.
    PreviewWalk(RowLayout layout, const HeaderRecord& header, PictureSurface& surface,
                std::int64_t& lastInkBit);

    /// One data record; the same as a run of one record.
    void visit(std::int64_t recordNo, const GraphicRecord& record);
    /// Consecutive data records from `firstRecordNo` on, 16 bytes each, in file order.
    void visitRun(std::int64_t firstRecordNo, std::span<const std::uint8_t> bytes);

    /// Data bits handled so far in this run.
    std::int64_t bitCounter() const { return 8 * bytesHandled_; }

    /// How many data bytes from the first on may land on the surface: no byte after them
    /// does, whatever it holds. Follows from the layout, rowBytes and the surface's extent
    /// alone; very large surfaces give very large counts, never an overflow.
    std::int64_t shownBytesBound() const { return shownBytesBound_; }
    /// True once the walk has handled every byte that may land on the surface: of the bytes
    /// after them, only the last nonzero one still matters (for lastInkBit).
    bool pastTheSurface() const { return bytesHandled_ >= shownBytesBound_; }

private:
    void visitRecordRows(std::int64_t firstRecordNo, std::span<const std::uint8_t> bytes);
    void visitFlowingRows(std::span<const std::uint8_t> bytes);
    /// Bytes of one row that may show, from byte column `firstColumn` on: `firstIndex` is the
    /// first one's position among the run's data bytes.
    void shownBytes(std::span<const std::uint8_t> bytes, std::int64_t firstIndex,
                    std::int64_t rowOffset, std::int64_t firstColumn);
    /// Bytes off the surface, from data position `firstIndex` on: only their last ink counts.
    void hiddenBytes(std::span<const std::uint8_t> bytes, std::int64_t firstIndex);
    /// Moves the flowing row position on by `count` bytes without looking at them.
    void skipFlowing(std::int64_t count);

    RowLayout layout_;
    bool upright_;
    std::int64_t rowBytes_;
    std::int64_t rowPeriod_;
    std::int64_t baseline_;
    PictureSurface& surface_;
    /// Rows at this offset or beyond lie wholly off the surface.
    std::int64_t rowLimit_;
    /// Byte columns from this one on lie wholly off the surface.
    std::int64_t columnLimit_;
    std::int64_t shownBytesBound_ = 0;
    std::int64_t& lastInkBit_;
    std::int64_t bytesHandled_ = 0;
    std::int64_t rowOffset_ = 40;
    std::int64_t byteColumn_ = 0;  // FlowingRows only
};
