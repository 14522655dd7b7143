#pragma once

#include "format/backwardscan.h"
#include "format/fileerror.h"
#include "format/graphicrecord.h"
#include "format/pagebuffer.h"
#include "format/result.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <span>

/// A text-graphic file opened for reading only: a sequence of 16-byte records numbered from 1.
///
/// The file is read in blocks behind the record interface, so walking it costs few system calls
/// while memory stays at one block whatever the file's size. The block is page-aligned (reads
/// into it run at full speed) and as large as the file, at most 1 MiB, unless a reader that
/// needs only the head of the file asks for less. The destructor closes the file, so every way
/// out of a handler closes it.
class TextGraphicFile {
public:
    TextGraphicFile() = default;
    ~TextGraphicFile();
    TextGraphicFile(const TextGraphicFile&) = delete;
    TextGraphicFile& operator=(const TextGraphicFile&) = delete;

    /// Opens the file at a full path in the system's own encoding. Never blocks (a FIFO is
    /// refused, not waited on) and accepts only regular files. Closes any file open before.
    Result<void, FileError> open(const QByteArray& nativePath);
    bool isOpen() const { return fd_ >= 0; }

    /// Record `recordNo` (from 1). Sets the end-of-file flag when the record cannot be read
    /// whole; what could not be read is left as zero bytes.
    GraphicRecord get(std::int64_t recordNo);
    /// The records from `recordNo` on, as many whole ones as the read buffer holds, straight from
    /// the buffer (valid until the next read): a multiple of 16 bytes, never empty. Where record
    /// `recordNo` cannot be read whole, it is handed over alone, zero-filled where the file had
    /// no bytes, and the end-of-file flag is set, exactly as get() does for that record.
    std::span<const std::uint8_t> getRun(std::int64_t recordNo);
    /// True once a get has failed to read a whole record.
    bool eof() const { return eof_; }
    /// Set when a read failed for another reason than the end of the file; eof() is then true.
    const std::optional<FileError>& readError() const { return readError_; }

    /// The file's size when it was opened (it may change while it is read).
    std::int64_t sizeAtOpen() const { return sizeAtOpen_; }

    /// The reads from here on take at most `bytes`, rounded up to whole pages (one page at
    /// least, the usual block at most); records already buffered stay. For a reader that needs
    /// only the first records of a large file; a large limit gives the usual block again.
    void limitBlock(std::int64_t bytes);

    /// The last nonzero byte between the file offsets `begin` and `end`, looked for from the end
    /// backwards past the buffer (BackwardScan::inFile); Interrupted when no file is open.
    BackwardScan::Outcome scanBackward(std::int64_t begin, std::int64_t end,
                                       const BackwardScan::Covered& covered = {}) const;

    /// The first offset at or after `offset` where the file holds data (lseek's SEEK_DATA);
    /// -1 where none does. Where the file system cannot tell, `offset` itself.
    std::int64_t dataFrom(std::int64_t offset) const;

    void close();

private:
    /// Reads from `offset` into the buffer; returns the byte count or -1 on error.
    std::int64_t fill(std::int64_t offset);
    /// Makes sure the record at `offset` starts in the buffer; false (and the flags set) when a
    /// read fails.
    bool buffer(std::int64_t offset);

    int fd_ = -1;
    bool eof_ = false;
    std::optional<FileError> readError_;
    std::int64_t sizeAtOpen_ = 0;
    /// How much one read takes: the file's size rounded up to pages, at most 1 MiB, unless
    /// limited.
    std::int64_t wholeFileBlock_ = 0;
    std::int64_t block_ = 0;
    PageBuffer buffer_;
    std::int64_t bufferOffset_ = 0;
    std::int64_t bufferLength_ = 0;
    /// What getRun hands over when there is no file or a read failed.
    GraphicRecord blank_;
};
