#pragma once

#include "format/graphicrecord.h"

#include <QString>

#include <cstddef>
#include <cstdint>

/// What a fuzz input written as a file must read back as: records of 16 bytes numbered from 1,
/// zero bytes where the file has none. Worked out from the bytes alone, so the reader is checked
/// against it rather than against itself.
class FileModel {
public:
    FileModel(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::int64_t size() const { return static_cast<std::int64_t>(size_); }
    /// Whole records in the file, the header included.
    std::int64_t wholeRecords() const { return size() / GraphicRecord::kSize; }
    /// True when record `recordNo` lies wholly inside the file.
    bool isWhole(std::int64_t recordNo) const {
        return recordNo >= 1 && recordNo <= wholeRecords();
    }
    /// Byte `index` (from 0) of record `recordNo`; 0 for bytes outside the file.
    std::uint8_t byteOf(std::int64_t recordNo, int index) const;

    /// The header's summary: orientation, a blank, the title, three blanks, and each stamp
    /// byte as the characters 48 + its high and 48 + its low nibble and a full stop.
    QString infoLine() const;

private:
    /// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F; those bytes are checked apart.
    static QChar character(std::uint8_t byte);

    const std::uint8_t* data_;
    std::size_t size_;
};
