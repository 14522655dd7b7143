#pragma once

#include "format/graphicrecord.h"
#include "format/progress.h"
#include "format/rowlayout.h"
#include "printing/printkind.h"

#include <QString>

#include <cstdint>
#include <optional>

class PatternText;
class PrintLayout;
class PrinterSurface;
class TextGraphicFile;

/// Prints a picture's dots as a grid of characters, one cell per dot, as the data records come
/// from the read loop: an inked dot shows the next letter of the pattern, an empty one a blank.
/// Both prints use this one walk; what differs between them (the page's extent, where the
/// copies of a cell go, whether CurrentY is set per row or per cell) comes from the PrintLayout.
///
/// The letters run from the pattern's first at the start of every record, also where a flowing
/// row goes on across the record border, and move on over empty dots too. Nothing of the grid
/// is kept: each record is printed as it is read.
class GridWalk {
public:
    /// Why the walk stopped.
    enum class End {
        /// The end of the file (or a read error, which the file reports) or of the page.
        Finished,
        /// The printer reported a failure; what it was is in printer.failure().
        PrinterFailed,
        /// The progress callback asked to stop.
        Cancelled,
    };

    /// How many records go by between two progress reports.
    static constexpr std::int64_t kProgressInterval = 256;

    /// The layout, the pattern and the printer must outlive the walk.
    GridWalk(const PrintLayout& layout, RowLayout rowLayout, std::int64_t rowPeriod,
             const PatternText& pattern, PrinterSurface& printer);

    /// Walks records 2, 3, … of `file` (record 1 has been read) while the row is on the page
    /// (row < E + 1) and the file has not ended. Between records it stops when the printer
    /// has failed, and every kProgressInterval records it reports progress; `progress` may be
    /// empty. A row that never ends (FlowingRows, rowBytes 0) is printed until its next cell
    /// lies past the page's right edge (column E + 1 on); of the rest only the reach of its ink
    /// is looked for (holes skipped, from the end), for inkedArea().
    End run(TextGraphicFile& file, const Progress& progress = {});

    /// The row the next cell would go to; after the walk the captions are placed below it.
    std::int64_t row() const { return row_; }
    /// Where the walk printed letters, as the box of those cells in user units (a cell at
    /// (col, row) spans col to col + 1 and row to row + 1) of the grid at (0, 0).
    struct InkedArea {
        std::int64_t left = 0;
        std::int64_t top = 0;
        std::int64_t right = 0;
        std::int64_t bottom = 0;
        bool operator==(const InkedArea&) const = default;
    };
    /// Empty while no dot was inked.
    const std::optional<InkedArea>& inkedArea() const { return inked_; }
    /// The rows from row 0 down to the last one the walk printed a letter in; 0 before.
    std::int64_t inkedRows() const { return inked_ ? inked_->bottom : 0; }

    /// How many data records the walk will read from a file of `fileSize` bytes: those the
    /// file holds (including the one past its end that the read loop still visits), but no
    /// more than the page takes.
    std::int64_t recordEstimate(std::int64_t fileSize) const;

private:
    /// The inked area of the rest of a row that never ends, from record `recordNo` on, where
    /// nothing more lands on the page.
    End inkPastThePage(TextGraphicFile& file, std::int64_t recordNo, const Progress& progress);
    void visitRecordRow(const GraphicRecord& record);
    void visitFlowingRows(const GraphicRecord& record);
    void outputByte(std::uint8_t byte);
    void outputCell(const QString& character);

    const PrintLayout& layout_;
    RowLayout rowLayout_;
    std::int64_t rowPeriod_;
    const PatternText& pattern_;
    PrinterSurface& printer_;
    const QString blank_ = QStringLiteral(" ");

    std::int64_t row_ = 0;
    std::optional<InkedArea> inked_;
    std::int64_t col_ = 1;
    std::int64_t byteColumn_ = 1;
    std::int16_t textIndex_ = 1;
};
