#pragma once

#include "format/fileerror.h"
#include "format/picturefile.h"
#include "format/result.h"
#include "format/rowlayout.h"

#include <cstdint>
#include <vector>

/// Why the dots of a picture could not be had.
struct DotsProblem {
    enum class Kind {
        /// The file could not be opened or read; `file` says why.
        File,
        /// The file is no longer the one that was measured (another size, written since, or
        /// another file under the name): measure it again.
        Changed,
    };
    Kind kind = Kind::File;
    FileError file;

    bool operator==(const DotsProblem&) const = default;
};

/// A rectangle of a picture's dots as shown, packed eight to a byte, most significant bit
/// first, each row `stride` bytes; a set bit is an inked dot.
struct DotTile {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t stride = 0;
    std::vector<std::uint8_t> bits;

    bool dot(std::int64_t column, std::int64_t row) const {
        return (bits[static_cast<std::size_t>(row * stride + column / 8)] >> (7 - column % 8) &
                1) != 0;
    }
};

/// The whole picture of a text graphic, one square dot per bit, read from the file in pieces
/// as they are asked for.
///
/// A picture row is rowBytes data bytes (RecordRows: the 16 bytes of one record; FlowingRows:
/// rowBytes bytes of the stream, all of them for a rowBytes of 0). The rows go down to the one
/// that holds the last nonzero data byte, found from the end of the file. Upright pictures
/// (orientation "H") show rows from top to bottom; the others are turned a quarter turn
/// anticlockwise as the preview turns them: rows from left to right, a row's dots upwards.
///
/// Every piece is read by its offset in the file, so a piece at the end of a large picture
/// costs what one at its start costs; stretches the file system keeps as holes are not read.
/// Memory: one piece's bits plus a read buffer of at most kReadChunk, whatever the file.
/// The file is opened for every piece and closed again; a file that has changed since it was
/// measured gives Changed, and bytes past its end read as zeros, as the read loop has them.
class PictureDots {
public:
    /// The most dots one tile() hands out (16 MiB of bits).
    static constexpr std::int64_t kMaxTileDots = std::int64_t{128} << 20;
    /// The most one read takes into the buffer.
    static constexpr std::int64_t kReadChunk = std::int64_t{1} << 20;

    /// Opens the file, reads its header and finds its last ink.
    static Result<PictureDots, DotsProblem> measure(const PictureFile& picture);

    const PictureFile& picture() const { return picture_; }
    RowLayout layout() const { return layout_; }
    bool isUpright() const { return upright_; }
    /// Data bytes in one picture row; 0 for a picture without ink.
    std::int64_t rowBytes() const { return rowBytes_; }
    /// Picture rows, down to the last ink.
    std::int64_t rows() const { return rows_; }
    /// Data bytes up to and including the last nonzero one.
    std::int64_t inkedBytes() const { return inkedBytes_; }

    /// The size as shown, in dots: turned pictures swap the two.
    std::int64_t width() const { return upright_ ? 8 * rowBytes_ : rows_; }
    std::int64_t height() const { return upright_ ? rows_ : 8 * rowBytes_; }

    /// The dots as shown in the rectangle from (x, y), `width` × `height` (dots outside the
    /// picture are clear). A rectangle of more than kMaxTileDots is cut short at the bottom.
    Result<DotTile, DotsProblem> tile(std::int64_t x, std::int64_t y, std::int64_t width,
                                      std::int64_t height) const;

    /// The data bytes of picture rows [firstRow, firstRow + rowCount), bytes [firstByte,
    /// firstByte + byteCount) of each, row after row; zero past the ink and past the row.
    Result<std::vector<std::uint8_t>, DotsProblem> rowBytesAt(std::int64_t firstRow,
                                                              std::int64_t rowCount,
                                                              std::int64_t firstByte,
                                                              std::int64_t byteCount) const;

    /// True while the file at the path is still the one measured (same file, size and time of
    /// its last change): one stat, for a view that checks now and then.
    bool isCurrent() const;

private:
    PictureDots() = default;

    PictureFile picture_;
    RowLayout layout_ = RowLayout::RecordRows;
    bool upright_ = true;
    std::int64_t rowBytes_ = 0;
    std::int64_t rows_ = 0;
    std::int64_t inkedBytes_ = 0;
    /// What the file was when it was measured, to tell a changed one.
    std::int64_t size_ = 0;
    std::int64_t modified_ = 0;
    std::uint64_t inode_ = 0;
    std::uint64_t device_ = 0;
};
