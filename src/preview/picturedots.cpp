/*
 * Finds how far a picture file's ink reaches, then cuts tiles of one-bit dots out of it without
 * holding the whole picture. measure() comes first: it reads the header, looks for the last
 * nonzero data byte and keeps the row length, the row count and the file's size, time, inode and
 * device. tile() turns a rectangle of shown dots into rows and bytes, gets them from rowBytesAt()
 * and shifts or turns the bits into place. rowBytesAt() opens the file again and reports Changed
 * when it no longer matches what was kept. Holes and places outside the picture come out as zeros.
 */
#include "preview/picturedots.h"

#include "format/backwardscan.h"
#include "format/graphicrecord.h"
#include "format/headerrecord.h"
#include "format/pagebuffer.h"
#include "format/safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// Ink and rows are counted from here, just past the record that measure() takes the header from.
constexpr std::int64_t kDataStart = GraphicRecord::kSize;
/// Stretches shorter than this are read without asking where the holes are.
constexpr std::int64_t kHoleCheck = 64 << 10;
/// Rows whose pieces lie closer than this are read as one stretch.
constexpr std::int64_t kJoinGap = 64 << 10;

DotsProblem fileProblem(FileError::Kind kind, int error) {
    return {DotsProblem::Kind::File, FileError::fromErrno(kind, error)};
}

/// The file open for reading only, closed on every way out.
class Descriptor {
public:
    Descriptor() = default;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // A copy would close the same descriptor a second time, perhaps after the number had been
    // given to another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    /// Opens as the preview does: never waits on a FIFO, takes regular files only.
    std::optional<DotsProblem> open(const QByteArray& nativePath) {
        fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            return fileProblem(FileError::Kind::OpenFailed, errno);
        }
        if (::fstat(fd, &info) != 0) {
            return fileProblem(FileError::Kind::OpenFailed, errno);
        }
        // The type is asked of the open descriptor, not of the path, so the file judged is the
        // file read. On this return fd stays set and the destructor closes it.
        if (!S_ISREG(info.st_mode)) {
            return DotsProblem{DotsProblem::Kind::File, FileError::notRegular(info.st_mode)};
        }
        return std::nullopt;
    }

    // Seconds and nanoseconds go into one number, so that two writes within the same second still
    // differ where the file system records it.
    static std::int64_t modified(const struct stat& info) {
        return std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
    }

    int fd = -1;
    struct stat info {};
};

/// Hands the bytes of [begin, end) to `piece(offset, bytes, count)` in reads of at most
/// PictureDots::kReadChunk; holes and what lies past the end of the file are left out (they
/// are zeros). False, with errno set, when a read fails.
template <typename Piece>
bool readStretch(int fd, PageBuffer& buffer, std::int64_t begin, std::int64_t end, Piece&& piece) {
    std::int64_t position = begin;
    while (position < end) {
        std::int64_t length = std::min(end - position, PictureDots::kReadChunk);
        // Asking for holes costs up to two more system calls per read, which only a long stretch
        // can win back.
        if (end - position >= kHoleCheck) {
            const off_t data = ::lseek(fd, static_cast<off_t>(position), SEEK_DATA);
            if (data < 0) {
                if (errno == ENXIO) {
                    return true;  // nothing but a hole from here to the end of the file
                }
            } else if (data > position) {
                // The next data may lie beyond the stretch; capped at end, the position then
                // simply finishes the loop.
                position = std::min<std::int64_t>(data, end);
                continue;
            } else {
                // The position is in data, so the read is cut where the next hole starts. If
                // either lseek fails for another reason than ENXIO, the length stays as it was and
                // the bytes are read plainly.
                const off_t hole = ::lseek(fd, static_cast<off_t>(position), SEEK_HOLE);
                if (hole > position) {
                    length = std::min<std::int64_t>(length, hole - position);
                }
            }
        }
        buffer.resize(static_cast<std::size_t>(length));
        const std::int64_t got = SafeFile::readAll(fd, buffer.data(), length, position);
        if (got < 0) {
            return false;
        }
        if (got > 0) {
            piece(position, buffer.data(), got);
        }
        if (got < length) {
            return true;  // the file ends here
        }
        position += got;
    }
    return true;
}

/// The data bytes up to the last nonzero one, looked for from the end; where the file changes
/// under that scan, by reading it forwards as the preview does.
Result<std::int64_t, DotsProblem> lastInk(const Descriptor& file) {
    const std::int64_t size = file.info.st_size;
    if (size <= kDataStart) {
        return std::int64_t{0};
    }
    const BackwardScan::Outcome scan = BackwardScan::inFile(file.fd, kDataStart, size);
    switch (scan.end) {
        case BackwardScan::Outcome::End::Found:
            return scan.offset - kDataStart + 1;
        case BackwardScan::Outcome::End::AllZero:
        case BackwardScan::Outcome::End::Cancelled:
            return std::int64_t{0};
        case BackwardScan::Outcome::End::Interrupted:
            break;
    }
    // An interrupted scan with an error number is a real read failure; without one the file is
    // read again from the front.
    if (scan.systemError != 0) {
        return fileProblem(FileError::Kind::ReadFailed, scan.systemError);
    }
    PageBuffer buffer;
    std::int64_t last = -1;
    // The end is far past any real file, since the size may no longer hold: readStretch stops by
    // itself at a short read or at ENXIO. Pieces come in rising order, so the last one with ink
    // overwrites the earlier finds.
    const bool read =
        readStretch(file.fd, buffer, kDataStart, std::numeric_limits<std::int64_t>::max() / 4,
                    [&last](std::int64_t offset, const std::uint8_t* bytes, std::int64_t count) {
                        const std::int64_t found =
                            BackwardScan::inBytes({bytes, static_cast<std::size_t>(count)});
                        if (found >= 0) {
                            last = offset + found;
                        }
                    });
    if (!read) {
        return fileProblem(FileError::Kind::ReadFailed, errno);
    }
    // An offset becomes a count: ink last seen at kDataStart + 9 means 10 data bytes. Without ink,
    // last is still -1 and the count is 0.
    return last < 0 ? std::int64_t{0} : last - kDataStart + 1;
}

}  // namespace

Result<PictureDots, DotsProblem> PictureDots::measure(const PictureFile& picture) {
    Descriptor file;
    if (auto problem = file.open(picture.nativePath)) {
        return *problem;
    }
    GraphicRecord record;
    // Only a negative count is a failure. A file shorter than the record is still measured, and
    // lastInk() gives it no ink.
    if (SafeFile::readAll(file.fd, record.bytes.data(), GraphicRecord::kSize, 0) < 0) {
        return fileProblem(FileError::Kind::ReadFailed, errno);
    }
    const HeaderRecord header = HeaderRecord::fromRecord(record);
    auto inked = lastInk(file);
    if (!inked) {
        return inked.error();
    }

    PictureDots dots;
    dots.picture_ = picture;
    dots.layout_ = picture.kind().layout();
    dots.upright_ = header.isUpright();
    dots.inkedBytes_ = inked.value();
    if (dots.layout_ == RowLayout::RecordRows) {
        dots.rowBytes_ = GraphicRecord::kSize;
    } else if (header.rowBytes > 0) {
        dots.rowBytes_ = header.rowBytes;
    } else {
        // A rowBytes of 0 never closes a row: one row of every byte up to the last ink.
        dots.rowBytes_ = dots.inkedBytes_;
    }
    // Rounds up, so a last row that is only partly filled counts: 10 inked bytes in rows of 4 give
    // (10 - 1) / 4 + 1 = 3 rows. The row length can be 0 here when nothing is inked, hence the
    // test before the division.
    dots.rows_ = dots.rowBytes_ == 0 || dots.inkedBytes_ == 0
                     ? 0
                     : (dots.inkedBytes_ - 1) / dots.rowBytes_ + 1;
    // These values were taken when the file was opened, before the search for ink, so a write
    // during that search that alters the size or time shows up in the later comparisons.
    dots.size_ = file.info.st_size;
    dots.modified_ = Descriptor::modified(file.info);
    dots.inode_ = file.info.st_ino;
    dots.device_ = file.info.st_dev;
    return dots;
}

// Looks at the path again, so a file that was removed, or replaced by another one under the same
// name, is no longer current.
bool PictureDots::isCurrent() const {
    struct stat info {};
    return ::stat(picture_.nativePath.constData(), &info) == 0 && info.st_size == size_ &&
           Descriptor::modified(info) == modified_ && info.st_ino == inode_ &&
           info.st_dev == device_;
}

// The result holds rowCount × byteCount bytes, row after row, also where the request reaches
// outside the picture. Negative firstRow and firstByte are allowed, and a negative count is taken
// as 0.
Result<std::vector<std::uint8_t>, DotsProblem> PictureDots::rowBytesAt(
    std::int64_t firstRow, std::int64_t rowCount, std::int64_t firstByte,
    std::int64_t byteCount) const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max<std::int64_t>(rowCount, 0) *
                                                           std::max<std::int64_t>(byteCount, 0)),
                                  0);
    // Only what lies inside the picture is read; the rest stays zero.
    const std::int64_t r0 = std::max<std::int64_t>(firstRow, 0);
    const std::int64_t r1 = std::min(firstRow + rowCount, rows_);
    const std::int64_t b0 = std::max<std::int64_t>(firstByte, 0);
    const std::int64_t b1 = std::min(firstByte + byteCount, rowBytes_);
    if (r0 >= r1 || b0 >= b1) {
        return out;
    }

    Descriptor file;
    if (auto problem = file.open(picture_.nativePath)) {
        return *problem;
    }
    // Compared on the descriptor just opened rather than through isCurrent(), as the path could
    // lead to another file by the time it is read.
    if (file.info.st_size != size_ || Descriptor::modified(file.info) != modified_ ||
        file.info.st_ino != inode_ || file.info.st_dev != device_) {
        return DotsProblem{DotsProblem::Kind::Changed, {}};
    }
    // Nothing after the last ink is read. A row piece that starts beyond this point gives
    // readStretch an empty stretch and stays zero.
    const std::int64_t inkEnd = kDataStart + inkedBytes_;
    auto rowStart = [this](std::int64_t row) { return kDataStart + row * rowBytes_; };
    // Copies what a read brought of the rows' pieces into their places.
    auto place = [&](std::int64_t offset, const std::uint8_t* bytes, std::int64_t count) {
        const std::int64_t end = offset + count;
        // A read can start in the middle of a row and cover several. With rows of 100 bytes, a
        // read starting 250 bytes into the data begins at row 2; the loop ends at the first row
        // whose piece starts at or after the read's end.
        for (std::int64_t row = std::max(r0, (offset - kDataStart) / rowBytes_);
             row < r1 && rowStart(row) + b0 < end; ++row) {
            // The overlap of the read with this row's piece; it is empty when the read holds only
            // bytes between two pieces.
            const std::int64_t lo = std::max(offset, rowStart(row) + b0);
            const std::int64_t hi = std::min(end, rowStart(row) + b1);
            if (lo < hi) {
                std::memcpy(
                    out.data() + (row - firstRow) * byteCount + (lo - rowStart(row) - firstByte),
                    bytes + (lo - offset), static_cast<std::size_t>(hi - lo));
            }
        }
    };
    PageBuffer buffer;
    bool read = true;
    // The left side is the gap between one row's piece and the next. For 100 bytes out of rows of
    // 1000, the 900 between are read along and dropped by place; out of rows of 100000, the gap of
    // 99900 exceeds kJoinGap and each row is read on its own.
    if (rowBytes_ - (b1 - b0) <= kJoinGap) {
        read = readStretch(file.fd, buffer, rowStart(r0) + b0,
                           std::min(rowStart(r1 - 1) + b1, inkEnd), place);
    } else {
        for (std::int64_t row = r0; read && row < r1; ++row) {
            read = readStretch(file.fd, buffer, rowStart(row) + b0,
                               std::min(rowStart(row) + b1, inkEnd), place);
        }
    }
    if (!read) {
        // The error number is taken before file goes out of scope, as closing the descriptor could
        // change it.
        return fileProblem(FileError::Kind::ReadFailed, errno);
    }
    return out;
}

Result<DotTile, DotsProblem> PictureDots::tile(std::int64_t x, std::int64_t y, std::int64_t width,
                                               std::int64_t height) const {
    DotTile tile;
    tile.x = x;
    tile.y = y;
    // The tile can come out smaller than asked, so callers must go by its own width and height.
    // The width is limited first, and the height then gets what keeps width × height within
    // kMaxTileDots.
    tile.width = std::clamp<std::int64_t>(width, 0, kMaxTileDots);
    tile.height =
        std::clamp<std::int64_t>(height, 0, kMaxTileDots / std::max<std::int64_t>(tile.width, 1));
    tile.stride = (tile.width + 7) / 8;
    tile.bits.assign(static_cast<std::size_t>(tile.stride * tile.height), 0);
    if (tile.width == 0 || tile.height == 0) {
        return tile;
    }

    if (upright_) {
        // Rows y…, dots x…: the bytes that hold them, shifted into place.
        const std::int64_t firstByte = x >= 0 ? x / 8 : -((-x + 7) / 8);
        // The shift is 0 to 7 for negative x too: x = 13 gives byte 1 and shift 5, x = -3 gives
        // byte -1 and shift 5.
        const int shift = static_cast<int>(x - 8 * firstByte);
        // One byte more than the tile's rows, for the bits that the shift brings in.
        const std::int64_t byteCount = tile.stride + 1;
        auto bytes = rowBytesAt(y, tile.height, firstByte, byteCount);
        if (!bytes) {
            return bytes.error();
        }
        const std::vector<std::uint8_t>& source = bytes.value();
        const int tailBits = static_cast<int>(tile.width % 8);
        // Clears the unused low bits of each row's last byte, which the shift may have filled with
        // dots right of the tile: a width of 13 leaves 5 bits and the mask 0xF8.
        const std::uint8_t tailMask =
            tailBits == 0 ? std::uint8_t{0xFF} : static_cast<std::uint8_t>(0xFF << (8 - tailBits));
        for (std::int64_t row = 0; row < tile.height; ++row) {
            const std::uint8_t* from = source.data() + row * byteCount;
            std::uint8_t* to = tile.bits.data() + row * tile.stride;
            for (std::int64_t k = 0; k < tile.stride; ++k) {
                // With a shift of 5, the low three bits of one byte move to the top and the high
                // five of the next fill the rest. The cast drops what was shifted out on the left.
                to[k] = static_cast<std::uint8_t>((from[k] << shift) |
                                                  (shift == 0 ? 0 : from[k + 1] >> (8 - shift)));
            }
            to[tile.stride - 1] &= tailMask;
        }
        return tile;
    }

    // Turned: the dot shown at (X, Y) is dot 8·rowBytes − 1 − Y of picture row X.
    const std::int64_t rowDots = 8 * rowBytes_;
    const std::int64_t lowDot = rowDots - y - tile.height;  // the dot shown at the tile's bottom
    const std::int64_t firstByte = std::max<std::int64_t>(lowDot, 0) / 8;
    // Can be one byte more than needed: for y = 0 it is the byte just past the row, which
    // rowBytesAt() leaves zero.
    const std::int64_t lastByte = std::min<std::int64_t>(rowDots - y, rowDots) / 8;
    // The tile lies wholly above or wholly below the turned picture, so it stays blank and the
    // file is not opened.
    if (lowDot >= rowDots || rowDots - y <= 0) {
        return tile;
    }
    const std::int64_t byteCount = lastByte - firstByte + 1;
    // Picture rows are the tile's columns here, so x and the width choose the rows, while y and
    // the height have chosen the bytes.
    auto bytes = rowBytesAt(x, tile.width, firstByte, byteCount);
    if (!bytes) {
        return bytes.error();
    }
    const std::vector<std::uint8_t>& source = bytes.value();
    for (std::int64_t column = 0; column < tile.width; ++column) {
        const std::uint8_t* from = source.data() + column * byteCount;
        const std::uint8_t mark = static_cast<std::uint8_t>(0x80 >> (column % 8));
        for (std::int64_t k = 0; k < byteCount; ++k) {
            if (from[k] == 0) {
                continue;
            }
            for (int bit = 0; bit < 8; ++bit) {
                if ((from[k] >> (7 - bit) & 1) == 0) {
                    continue;
                }
                // Solves the turning rule for the tile's row. With rowDots = 16 and y = 0, the
                // first bit of byte 1 lands in row 7 and the first bit of byte 0 in row 15, at the
                // bottom.
                const std::int64_t row = rowDots - 1 - 8 * (firstByte + k) - bit - y;
                // Whole bytes were fetched, so up to seven dots at either end, or a whole extra
                // byte, can fall outside the tile; without this test they would be written outside
                // its bits.
                if (row >= 0 && row < tile.height) {
                    tile.bits[static_cast<std::size_t>(row * tile.stride + column / 8)] |= mark;
                }
            }
        }
    }
    return tile;
}
