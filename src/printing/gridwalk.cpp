#include "printing/gridwalk.h"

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
    // However the read loop orders its questions, a failure in the last record is not missed.
    if (end == End::Finished && printer_.failure()) {
        end = End::PrinterFailed;
    }
    return end;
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
