#pragma once

#include "format/progress.h"
#include "format/rowlayout.h"

#include <cstdint>
#include <optional>

class TextGraphicFile;

/// How far a picture's cells reach on the printed grid: its rows down to the last inked one,
/// and its columns with the one-based column offset (a cell at column c spans c to c + 1). A
/// page whose extent is at least the larger of the two holds every inked cell.
///
/// The rows are counted by the print walk's own rules from the position of the last inked data
/// byte: a record row holds 16 bytes, a flowing row rowBytes (and with rowBytes 0 one row takes
/// everything). The columns are 128 + 1 for record rows, 8 × rowBytes + 1 for flowing ones, and
/// none for a flowing row that never ends. A picture without ink needs neither.
class PictureExtent {
public:
    /// Data records between two progress reports while a file is measured (4 MiB of data).
    static constexpr std::int64_t kProgressRecords = std::int64_t{1} << 18;

    /// The extent of a picture whose last inked data byte is the `lastInkedByte`-th (from 0,
    /// counted from record 2 on; -1 when no byte is inked).
    static PictureExtent fromLastInkedByte(std::int64_t lastInkedByte, RowLayout layout,
                                           int rowBytes);

    /// Measures the data records of `file` (opened, nothing read yet) as the read loop hands
    /// them to the print walk: their last nonzero byte is looked for from the end, holes
    /// skipped. Every kProgressRecords records looked at `progress` is told how far it has got
    /// out of the records the file held when it was opened; false stops it, and the result is
    /// empty. A read error ends the reading; the file reports it.
    static std::optional<PictureExtent> measure(TextGraphicFile& file, RowLayout layout,
                                                int rowBytes, const Progress& progress = {});

    /// Grid rows from row 0 down to the last inked one; 0 without ink.
    std::int64_t rows() const { return rows_; }
    /// Grid columns from 0 to the right edge of the last cell a row can have.
    std::int64_t columns() const { return columns_; }
    /// The smallest page extent that holds every inked cell.
    std::int64_t needed() const { return rows_ > columns_ ? rows_ : columns_; }

    bool operator==(const PictureExtent&) const = default;

private:
    std::int64_t rows_ = 0;
    std::int64_t columns_ = 0;
};
