#pragma once

#include "format/graphicrecord.h"

#include <QString>

#include <array>
#include <cstdint>

/// Record 1 of a text graphic. Bytes 2, 4 and 13 are not read.
struct HeaderRecord {
    /// Data bytes per picture row in FlowingRows; the divisor of the row estimate for every kind.
    std::uint8_t rowBytes = 0;
    /// Exactly 'H' draws the preview upright; anything else turns it a quarter turn.
    std::uint8_t orientation = 0;
    /// Eight Windows-1252 characters, shown unchanged.
    std::array<std::uint8_t, 8> title{};
    /// Three bytes of two packed decimal digits each, high nibble first.
    std::array<std::uint8_t, 3> stamp{};

    /// The fields of a record as read; a short read has left its missing bytes 0.
    static HeaderRecord fromRecord(const GraphicRecord& record);

    bool isUpright() const { return orientation == 'H'; }
    /// rowBytes + 1, the row length rule's period in both the preview and the prints.
    std::int64_t rowPeriod() const { return std::int64_t{rowBytes} + 1; }

    QString orientationText() const;
    QString titleText() const;
};
