#pragma once

#include <array>
#include <cstdint>

/// One fixed 16-byte record of a text-graphic file. Record 1 is the header, records 2, 3, …
/// hold the picture's dots, eight to a byte, most significant bit first.
struct GraphicRecord {
    static constexpr int kSize = 16;

    std::array<std::uint8_t, kSize> bytes{};

    /// True when no byte inks a dot; lets the walks skip a record's bit steps.
    bool isBlank() const {
        for (std::uint8_t byte : bytes) {
            if (byte != 0) {
                return false;
            }
        }
        return true;
    }
};
