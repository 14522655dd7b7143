#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// A one-bit picture: 1 an inked dot, 0 paper; one byte per dot, row after row.
struct DotImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> dots;

    bool inked(int x, int y) const { return dots[index(x, y)] != 0; }
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x);
    }
    bool operator==(const DotImage&) const = default;
};
