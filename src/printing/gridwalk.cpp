#include "printing/gridwalk.h"

#include "format/inksearch.h"
#include "format/readloop.h"
#include "format/textgraphicfile.h"
#include "printing/patterntext.h"
#include "printing/printersurface.h"
#include "printing/printlayout.h"

#include <algorithm>
#include <bit>
#include <limits>

GridWalk::GridWalk(const PrintLayout& layout, RowLayout rowLayout, std::int64_t rowPeriod,
                   const PatternText& pattern, PrinterSurface& printer)
    : layout_(layout),
      rowLayout_(rowLayout),
      rowPeriod_(rowPeriod),
      pattern_(pattern),
      printer_(printer) {}

GridWalk::End GridWalk::run(TextGraphicFile& file, const Progress& progress) {
    row_ = 0;
    inked_.reset();
    col_ = 1;
    byteColumn_ = 1;
    // The flowing walk starts its first row here in both prints; the postcards then set
    // CurrentY again in every cell.
    if (rowLayout_ == RowLayout::FlowingRows) {
        printer_.CurrentY(0);
    }

    const std::int64_t pageRowLimit = layout_.pageExtent() + 1;
    // A row that never ends (rowBytes 0) leaves the page for good once its next cell starts a
    // whole unit past the page's right edge (E): no cell after it lands on the page, and the
    // printer draws none of them. Of the rest of the file only the ink's reach then counts.
    const bool rowNeverEnds = rowLayout_ == RowLayout::FlowingRows && rowPeriod_ <= 1;
    const std::int64_t pageColumnLimit = layout_.pageExtent() + 1;
    bool pastThePage = false;
    const std::int64_t total = recordEstimate(file.sizeAtOpen());
    std::int64_t done = 0;
    End end = End::Finished;
    const auto keepGoing = [&] {
        if (printer_.failure()) {
            end = End::PrinterFailed;
            return false;
        }
        if (row_ >= pageRowLimit) {
            return false;
        }
        if (rowNeverEnds && col_ >= pageColumnLimit) {
            pastThePage = true;
            return false;
        }
        if (progress && done > 0 && done % kProgressInterval == 0 && !progress(done, total)) {
            end = End::Cancelled;
            return false;
        }
        return true;
    };
    ReadLoop::run(file, keepGoing, [&](std::int64_t, const GraphicRecord& record) {
        if (rowLayout_ == RowLayout::FlowingRows) {
            visitFlowingRows(record);
        } else {
            visitRecordRow(record);
        }
        ++done;
    });
    if (end == End::Finished && pastThePage && !file.eof() && !printer_.failure()) {
        end = inkPastThePage(file, 2 + done, progress);
    }
    // However the read loop orders its questions, a failure in the last record is not missed.
    if (end == End::Finished && printer_.failure()) {
        end = End::PrinterFailed;
    }
    return end;
}

GridWalk::End GridWalk::inkPastThePage(TextGraphicFile& file, std::int64_t recordNo,
                                       const Progress& progress) {
    // The last ink is looked for from the end, holes skipped, and the first (where none has
    // landed yet) from here on: the box of inked cells then reaches as far as a walk to the end
    // would have taken it, in this row, which never ends.
    InkSearch::Walk search;
    search.progressInterval = kProgressInterval;
    search.firstRecordNo = recordNo;
    const InkSearch::Outcome last = InkSearch::lastInk(file, progress, search);
    if (last.cancelled) {
        return End::Cancelled;
    }
    if (last.lastOffset < 0 || file.readError()) {
        return End::Finished;
    }
    std::int64_t first = last.lastOffset;
    if (!inked_) {
        const std::int64_t from = (recordNo - 1) * GraphicRecord::kSize;
        const std::int64_t total = recordEstimate(file.sizeAtOpen());
        bool cancelled = false;
        first = InkSearch::firstInk(
            file, from, last.lastOffset,
            [&](std::int64_t bytes) {
                return !progress ||
                       progress(std::min(total, recordNo - 2 + bytes / GraphicRecord::kSize),
                                total);
            },
            &cancelled);
        if (cancelled) {
            return End::Cancelled;
        }
        if (first < 0) {
            first = last.lastOffset;
        }
    }
    // Where each byte's cells lie: the row's bytes follow each other 8 columns apart from
    // column 1, and no record border moves them.
    const auto byteAt = [&file](std::int64_t offset) {
        const GraphicRecord record = file.get(offset / GraphicRecord::kSize + 1);
        return record.bytes[static_cast<std::size_t>(offset % GraphicRecord::kSize)];
    };
    const auto columnOf = [](std::int64_t offset) {
        return 1 + 8 * (offset - GraphicRecord::kSize);
    };
    const std::uint8_t firstByte = byteAt(first);
    const std::uint8_t lastByte = byteAt(last.lastOffset);
    // A file that changed under the search: what was read last counts.
    if (firstByte == 0 || lastByte == 0 || file.readError()) {
        return End::Finished;
    }
    const std::int64_t right = columnOf(last.lastOffset) + 8 - std::countr_zero(lastByte);
    if (!inked_) {
        inked_ = InkedArea{columnOf(first) + std::countl_zero(firstByte), row_, right, row_ + 1};
    } else {
        inked_->right = std::max(inked_->right, right);
        inked_->bottom = row_ + 1;
    }
    return End::Finished;
}

std::int64_t GridWalk::recordEstimate(std::int64_t fileSize) const {
    // A file of k whole records is read as records 2 to k + 1, the last one past its end; a
    // partial last record is read as the last one: k in both cases.
    const std::int64_t fileRecords = std::max<std::int64_t>(fileSize, 0) / GraphicRecord::kSize;
    const std::int64_t pageRows = layout_.pageExtent() + 1;
    std::int64_t pageRecords = pageRows;
    if (rowLayout_ == RowLayout::FlowingRows) {
        const std::int64_t rowBytes = rowPeriod_ - 1;
        // With rowBytes 0 every byte stays in row 0, so only the file's end stops the walk.
        pageRecords = rowBytes <= 0
                          ? std::numeric_limits<std::int64_t>::max()
                          : (pageRows * rowBytes + GraphicRecord::kSize - 1) / GraphicRecord::kSize;
    }
    return std::min(fileRecords, pageRecords);
}

void GridWalk::visitRecordRow(const GraphicRecord& record) {
    if (layout_.setsRowY()) {
        printer_.CurrentY(static_cast<double>(row_));
    }
    textIndex_ = 1;
    for (std::uint8_t byte : record.bytes) {
        outputByte(byte);
    }
    col_ = 1;
    ++row_;
}

void GridWalk::visitFlowingRows(const GraphicRecord& record) {
    textIndex_ = 1;
    for (std::uint8_t byte : record.bytes) {
        outputByte(byte);
        // With rowPeriod 1 (rowBytes 0) byteColumn only grows, so the row never ends.
        ++byteColumn_;
        if (byteColumn_ == rowPeriod_) {
            byteColumn_ = 1;
            ++row_;
            col_ = 1;
            if (layout_.setsRowY()) {
                printer_.CurrentY(static_cast<double>(row_));
            }
        }
    }
}

void GridWalk::outputByte(std::uint8_t byte) {
    if (byte != 0) {
        // The byte's first and last dot, MSB first, from the column of its first dot.
        const std::int64_t first = col_ + std::countl_zero(byte);
        const std::int64_t last = col_ + 7 - std::countr_zero(byte);
        if (!inked_) {
            inked_ = InkedArea{first, row_, last + 1, row_ + 1};
        } else {
            inked_->left = std::min(inked_->left, first);
            inked_->right = std::max(inked_->right, last + 1);
            inked_->bottom = row_ + 1;
        }
    }
    for (int bit = 7; bit >= 0; --bit) {
        const bool inked = ((byte >> bit) & 1) != 0;
        outputCell(inked ? pattern_.letter(textIndex_) : blank_);
        ++col_;
        // Compared before the step, so a 16-bit index never counts past its range.
        if (textIndex_ >= pattern_.cycleLength()) {
            textIndex_ = 1;
        } else {
            ++textIndex_;
        }
    }
}

void GridWalk::outputCell(const QString& character) {
    PrintLayout::draw(layout_.cellSteps(), printer_, col_, row_, character);
}
