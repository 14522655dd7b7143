#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// A picture of grey levels, 0 black to 255 white, one byte per dot, row after row.
struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> levels;

    std::uint8_t at(int x, int y) const { return levels[index(x, y)]; }
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x);
    }
};
