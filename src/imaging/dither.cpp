/*
 * Turns grey levels into one-bit dots and finds a threshold that suits the picture. Without
 * dithering, each level is compared with the threshold directly. The other ways first move the
 * levels so that the threshold lands on 128, then either diffuse the error or compare with the
 * Bayer matrix. Both diffusions run through one template and differ only in their table of
 * weights.
 */
#include "imaging/dither.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

/// The 8 × 8 Bayer matrix: each value 0 … 63 once, neighbours as far apart as can be.
constexpr std::array<std::array<std::uint8_t, 8>, 8> kBayer = {{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};

/// The levels as the dithering sees them: inverted where asked, shifted by the threshold.
std::vector<float> shiftedLevels(const GreyImage& grey, int threshold, bool invert) {
    // One entry per possible level spares the arithmetic for each dot. With threshold 100 and no
    // inversion, level 100 becomes 128, and 240 would become 268 and is clamped to 255.
    std::array<float, 256> table{};
    for (int level = 0; level < 256; ++level) {
        const int seen = invert ? 255 - level : level;
        table[static_cast<std::size_t>(level)] =
            static_cast<float>(std::clamp(seen + 128 - threshold, 0, 255));
    }
    std::vector<float> levels(grey.levels.size());
    std::transform(grey.levels.begin(), grey.levels.end(), levels.begin(),
                   [&table](std::uint8_t level) { return table[level]; });
    return levels;
}

DotImage emptyDots(const GreyImage& grey) {
    return {grey.width, grey.height, std::vector<std::uint8_t>(grey.levels.size(), 0)};
}

// A neighbour's offset from the current dot and its share of the error. The offset must lead to a
// dot later in reading order, since a share added to a dot already decided would have no effect.
struct Spread {
    int dx;
    int dy;
    float weight;
};

/// Error diffusion in reading order: each dot becomes ink (0) or paper (255) around the middle,
/// and the difference goes on to the neighbours still to come.
template <std::size_t N>
DotImage diffuse(const GreyImage& grey, int threshold, bool invert,
                 const std::array<Spread, N>& spread) {
    // Worked on as floats because the added shares are fractions and can push a level below 0 or
    // above 255.
    std::vector<float> levels = shiftedLevels(grey, threshold, invert);
    DotImage out = emptyDots(grey);
    const int w = grey.width;
    const int h = grey.height;
    for (int y = 0; y < h; ++y) {
        float* row = levels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        std::uint8_t* dots =
            out.dots.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) {
            const float value = row[x];
            const bool ink = value < 128.0f;
            dots[x] = ink ? 1 : 0;
            // A level of 100 is inked and hands on +100, which lightens the neighbours; 200
            // becomes paper and hands on -55, which darkens them.
            const float error = value - (ink ? 0.0f : 255.0f);
            for (const Spread& s : spread) {
                const int nx = x + s.dx;
                const int ny = y + s.dy;
                // Shares that fall beyond the left, right or bottom edge are dropped. ny needs no
                // lower check because no table has a negative dy.
                if (nx >= 0 && nx < w && ny < h) {
                    levels[static_cast<std::size_t>(ny) * static_cast<std::size_t>(w) +
                           static_cast<std::size_t>(nx)] += error * s.weight;
                }
            }
        }
    }
    return out;
}

// The weights add up to 1, so away from the edges the whole error is handed on.
constexpr std::array<Spread, 4> kFloydSteinberg = {{
    {1, 0, 7.0f / 16.0f},
    {-1, 1, 3.0f / 16.0f},
    {0, 1, 5.0f / 16.0f},
    {1, 1, 1.0f / 16.0f},
}};

// Six shares of 1/8 hand on only three quarters of the error. The rest is lost on purpose, which
// gives more contrast and cleaner light and dark areas.
constexpr std::array<Spread, 6> kAtkinson = {{
    {1, 0, 1.0f / 8.0f},
    {2, 0, 1.0f / 8.0f},
    {-1, 1, 1.0f / 8.0f},
    {0, 1, 1.0f / 8.0f},
    {1, 1, 1.0f / 8.0f},
    {0, 2, 1.0f / 8.0f},
}};

}  // namespace

int Dither::otsuThreshold(const GreyImage& grey) {
    std::array<double, 256> histogram{};
    for (const std::uint8_t level : grey.levels) {
        histogram[level] += 1.0;
    }
    const double total = static_cast<double>(grey.levels.size());
    double sumAll = 0;
    for (int level = 0; level < 256; ++level) {
        sumAll += level * histogram[static_cast<std::size_t>(level)];
    }
    // Class 0 holds the levels 0 … k; the split is between k and k + 1.
    double weight0 = 0;
    double sum0 = 0;
    double best = -1;
    int firstBest = -1;
    int lastBest = -1;
    for (int k = 0; k < 255; ++k) {
        weight0 += histogram[static_cast<std::size_t>(k)];
        sum0 += k * histogram[static_cast<std::size_t>(k)];
        const double weight1 = total - weight0;
        // A class without dots has no mean, and its weight would be a division by zero. A picture
        // of one level, or an empty one, skips every k and leaves firstBest at -1.
        if (weight0 == 0 || weight1 == 0) {
            continue;
        }
        const double mean0 = sum0 / weight0;
        const double mean1 = (sumAll - sum0) / weight1;
        const double between = weight0 * weight1 * (mean0 - mean1) * (mean0 - mean1);
        // Splits that are equal in theory can differ by rounding, so a relative margin of 1e-12
        // counts them as a tie, which only moves lastBest. Starting at -1 lets the first valid
        // split win, even with a variance of 0.
        if (between > best * (1 + 1e-12)) {
            best = between;
            firstBest = k;
            lastBest = k;
        } else if (between >= best * (1 - 1e-12)) {
            lastBest = k;
        }
    }
    if (firstBest < 0) {
        return 128;
    }
    // k is the highest level of the dark class and apply inks levels below the threshold, hence
    // the + 1. Flat tones of 50 and 200 tie for k = 50 … 199, which gives 249 / 2 + 1 = 125.
    return (firstBest + lastBest) / 2 + 1;
}

DotImage Dither::apply(const GreyImage& grey, Dithering dithering, int threshold, bool invert) {
    switch (dithering) {
        case Dithering::None: {
            DotImage out = emptyDots(grey);
            for (std::size_t i = 0; i < grey.levels.size(); ++i) {
                const int level = invert ? 255 - grey.levels[i] : grey.levels[i];
                out.dots[i] = level < threshold ? 1 : 0;
            }
            return out;
        }
        case Dithering::FloydSteinberg:
            return diffuse(grey, threshold, invert, kFloydSteinberg);
        case Dithering::Atkinson:
            return diffuse(grey, threshold, invert, kAtkinson);
        case Dithering::Ordered8x8: {
            const std::vector<float> levels = shiftedLevels(grey, threshold, invert);
            DotImage out = emptyDots(grey);
            for (int y = 0; y < grey.height; ++y) {
                for (int x = 0; x < grey.width; ++x) {
                    const std::size_t i = grey.index(x, y);
                    // The limits run from 2 to 254 in steps of 4, so level 0 is inked everywhere
                    // and 255 nowhere. Level 128 lies below the limits of the matrix values 32 …
                    // 63, which inks half the dots.
                    const float limit = 4.0f * kBayer[y % 8][x % 8] + 2.0f;
                    out.dots[i] = levels[i] < limit ? 1 : 0;
                }
            }
            return out;
        }
    }
    // Reached when `dithering` matches none of the cases: the picture is all paper.
    return emptyDots(grey);
}
