#pragma once

#include "format/rowlayout.h"
#include "imaging/dotimage.h"

#include <QByteArray>

#include <array>
#include <cstdint>

/// Lays dots out as the bytes of a text graphic: the header record, then the rows in the
/// layout of the kind, the last record filled up with clear dots.
class TextGraphicEncoder {
public:
    struct Header {
        int rowBytes = 16;
        std::uint8_t orientation = 'H';
        std::array<std::uint8_t, 8> title{};
        std::array<std::uint8_t, 3> stamp{};
    };

    /// Record rows take one 16-byte record per row (at most 128 dots); flowing rows take
    /// rowBytes bytes per row (at least the row's dots).
    static QByteArray encode(const DotImage& dots, RowLayout layout, const Header& header);

    /// Today's date as packed digits: day, month, year of the century.
    static std::array<std::uint8_t, 3> todayStamp();
};
