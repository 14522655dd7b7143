/*
 * Finds the position of a file's last nonzero byte in three ways, so that other figures can be set
 * against the bare cost of the reading. Each way opens the file itself, hands the bytes to the
 * same backward scan and turns the index it gives into a file position. They differ in how the
 * bytes arrive: copied in sequence, mapped whole, or fetched only at known places. The two copying
 * ways each keep a static buffer between calls, so calls of the same one must not overlap.
 */
#include "readbaseline.h"

#include "format/backwardscan.h"
#include "format/pagebuffer.h"

#include <QFile>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>

std::int64_t ReadBaseline::lastNonZeroByte(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    // One buffer for every call: the baseline is the reading, not the allocating. On a page:
    // the system copies into a buffer a few bytes past a page boundary several times slower.
    static PageBuffer block(1 << 20);
    std::int64_t offset = 0;
    std::int64_t last = -1;
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got <= 0) {
            break;
        }
        // The same scan the preview makes over the bytes past its visible part.
        const std::int64_t inBlock =
            BackwardScan::inBytes({block.data(), static_cast<std::size_t>(got)});
        // A later hit replaces an earlier one, since blocks come in rising order: after a full
        // first block of 1048576 bytes, index 5 in the second gives 1048581.
        if (inBlock >= 0) {
            last = offset + inBlock;
        }
        // Advances by what arrived, as read() may return less than a full block.
        offset += got;
    }
    ::close(fd);
    return last;
}

std::int64_t ReadBaseline::lastNonZeroByteMapped(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    std::int64_t last = -1;
    // mmap refuses a length of zero, so an empty file keeps the -1.
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        const auto length = static_cast<std::size_t>(info.st_size);
        void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
        if (mapped != MAP_FAILED) {
            last = BackwardScan::inBytes({static_cast<const std::uint8_t*>(mapped), length});
            ::munmap(mapped, length);
        }
    }
    ::close(fd);
    return last;
}

std::int64_t ReadBaseline::lastNonZeroByteInBlocks(const QString& path, std::int64_t block,
                                                   std::int64_t stride) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    std::int64_t last = -1;
    static PageBuffer buffer;
    buffer.resize(static_cast<std::size_t>(block));
    if (::fstat(fd, &info) == 0) {
        // `stride` must be above zero or the loop never advances. With a stride of 65536, a file
        // of 131072 bytes is read at 0 and 65536 only.
        for (std::int64_t at = 0; at < info.st_size; at += stride) {
            const ssize_t got =
                ::pread(fd, buffer.data(), static_cast<std::size_t>(block), static_cast<off_t>(at));
            if (got <= 0) {
                break;
            }
            const std::int64_t inBlock =
                BackwardScan::inBytes({buffer.data(), static_cast<std::size_t>(got)});
            if (inBlock >= 0) {
                last = at + inBlock;
            }
        }
    }
    ::close(fd);
    return last;
}
