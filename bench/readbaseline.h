#pragma once

#include <QString>

#include <cstdint>

/// What a preview that reads a file through has to do at least: find its last nonzero byte.
/// The preview figures are given as multiples of these.
class ReadBaseline {
public:
    /// The 0-based position of the file's last nonzero byte, -1 when there is none or the file
    /// cannot be read. Reads with read() in blocks of 1 MiB, as a copying reader must.
    static std::int64_t lastNonZeroByte(const QString& path);
    /// The same, with the whole file mapped (mmap) and looked through from its end with the
    /// preview's own scan: no copy, no step the scan could leave out. Where the data ends in a
    /// long run of written zeros, every preview has to do this much.
    static std::int64_t lastNonZeroByteMapped(const QString& path);
    /// The same for a file whose data lies in blocks of `block` bytes, one at the start of
    /// every `stride`, holes between: each block read with one pread where it is known to lie,
    /// and looked through. What a reader that must look at every written byte has to do at
    /// least, where it is told the file's layout instead of asking for it.
    static std::int64_t lastNonZeroByteInBlocks(const QString& path, std::int64_t block,
                                                std::int64_t stride);
};
