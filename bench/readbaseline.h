#pragma once

#include <QString>

#include <cstdint>

/// What any preview has to do at least: read the whole file from the page cache and find its
/// last nonzero byte. The preview figures are given as multiples of this.
class ReadBaseline {
public:
    /// The 0-based position of the file's last nonzero byte, -1 when there is none or the file
    /// cannot be read. Reads with read() in blocks of 1 MiB.
    static std::int64_t lastNonZeroByte(const QString& path);
};
