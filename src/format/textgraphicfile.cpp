#include "format/textgraphicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

constexpr std::int64_t kMaxBlock = 1 << 20;

std::int64_t wholePages(std::int64_t bytes) {
    return static_cast<std::int64_t>(PageBuffer::wholePages(static_cast<std::size_t>(bytes)));
}

/// A block of at least one page and at most kMaxBlock.
std::int64_t blockFor(std::int64_t bytes) {
    return std::clamp<std::int64_t>(wholePages(std::clamp<std::int64_t>(bytes, 1, kMaxBlock)),
                                    static_cast<std::int64_t>(PageBuffer::pageSize()), kMaxBlock);
}

}  // namespace

TextGraphicFile::~TextGraphicFile() {
    close();
}

Result<void, FileError> TextGraphicFile::open(const QByteArray& nativePath) {
    close();
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return FileError::fromErrno(FileError::Kind::OpenFailed, errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return FileError::fromErrno(FileError::Kind::OpenFailed, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return FileError::notRegular(info.st_mode);
    }
    fd_ = fd;
    eof_ = false;
    readError_.reset();
    sizeAtOpen_ = info.st_size;
    // A small file gets a small buffer; a large one is read a block at a time. The buffer is
    // taken at the first read, so a reader that limits the block never holds a large one.
    wholeFileBlock_ = blockFor(std::max<std::int64_t>(sizeAtOpen_, 0) + GraphicRecord::kSize);
    block_ = wholeFileBlock_;
    bufferOffset_ = 0;
    bufferLength_ = 0;
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    return {};
}

namespace {

// No file reaches this far (it is a quarter of the largest offset the system can name), so every
// record behind it lies past the end; stopping here keeps offsets and reads clear of overflow.
constexpr std::int64_t kLastRecordNo =
    std::numeric_limits<std::int64_t>::max() / 4 / GraphicRecord::kSize;

}  // namespace

void TextGraphicFile::limitBlock(std::int64_t bytes) {
    block_ = std::min(wholeFileBlock_, blockFor(bytes));
}

BackwardScan::Outcome TextGraphicFile::scanBackward(std::int64_t begin, std::int64_t end,
                                                    const BackwardScan::Covered& covered) const {
    if (fd_ < 0) {
        return {BackwardScan::Outcome::End::Interrupted};
    }
    return BackwardScan::inFile(fd_, begin, end, covered);
}

std::int64_t TextGraphicFile::dataFrom(std::int64_t offset) const {
    if (fd_ < 0) {
        return -1;
    }
    const off_t found = ::lseek(fd_, static_cast<off_t>(offset), SEEK_DATA);
    if (found >= 0) {
        return found;
    }
    return errno == ENXIO ? -1 : offset;
}

std::int64_t TextGraphicFile::fill(std::int64_t offset) {
    bufferOffset_ = offset;
    bufferLength_ = 0;
    buffer_.resize(static_cast<std::size_t>(block_));
    const std::int64_t capacity = block_;
    while (bufferLength_ < capacity) {
        const ssize_t got = ::pread(fd_, buffer_.data() + bufferLength_,
                                    static_cast<std::size_t>(capacity - bufferLength_),
                                    static_cast<off_t>(offset + bufferLength_));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (got == 0) {
            break;
        }
        bufferLength_ += got;
    }
    return bufferLength_;
}

bool TextGraphicFile::buffer(std::int64_t offset) {
    const bool whollyBuffered =
        offset >= bufferOffset_ && offset + GraphicRecord::kSize <= bufferOffset_ + bufferLength_;
    if (!whollyBuffered && fill(offset) < 0) {
        readError_ = FileError::fromErrno(FileError::Kind::ReadFailed, errno);
        eof_ = true;
        return false;
    }
    return true;
}

GraphicRecord TextGraphicFile::get(std::int64_t recordNo) {
    GraphicRecord record;
    if (fd_ < 0 || recordNo < 1 || recordNo > kLastRecordNo) {
        eof_ = true;
        return record;
    }
    const std::int64_t offset = (recordNo - 1) * GraphicRecord::kSize;
    if (!buffer(offset)) {
        return record;
    }
    const std::int64_t start = offset - bufferOffset_;
    const std::int64_t available =
        std::min<std::int64_t>(GraphicRecord::kSize, bufferLength_ - start);
    if (available > 0) {
        std::memcpy(record.bytes.data(), buffer_.data() + start,
                    static_cast<std::size_t>(available));
    }
    if (available < GraphicRecord::kSize) {
        eof_ = true;
    }
    return record;
}

std::span<const std::uint8_t> TextGraphicFile::getRun(std::int64_t recordNo) {
    blank_ = GraphicRecord();
    if (fd_ < 0 || recordNo < 1 || recordNo > kLastRecordNo) {
        eof_ = true;
        return blank_.bytes;
    }
    const std::int64_t offset = (recordNo - 1) * GraphicRecord::kSize;
    if (!buffer(offset)) {
        return blank_.bytes;
    }
    const std::int64_t start = offset - bufferOffset_;
    const std::int64_t available = bufferLength_ - start;
    if (available >= GraphicRecord::kSize) {
        const std::int64_t whole = available - available % GraphicRecord::kSize;
        return {buffer_.data() + start, static_cast<std::size_t>(whole)};
    }
    // Only a fresh fill leaves less than a record, so the record starts the buffer, which is
    // always longer than one record.
    std::memset(buffer_.data() + start + available, 0,
                static_cast<std::size_t>(GraphicRecord::kSize - available));
    eof_ = true;
    return {buffer_.data() + start, static_cast<std::size_t>(GraphicRecord::kSize)};
}

void TextGraphicFile::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    buffer_.release();
    wholeFileBlock_ = 0;
    block_ = 0;
    bufferOffset_ = 0;
    bufferLength_ = 0;
}
