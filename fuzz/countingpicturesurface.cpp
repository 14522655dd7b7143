#include "fuzz/countingpicturesurface.h"

std::uint64_t CountingPictureSurface::dotMix(std::int64_t x, std::int64_t y) {
    // splitmix64 over both coordinates: two different dots practically never mix alike, and
    // a sum of mixes cannot be matched by dropping one dot and doubling another.
    std::uint64_t z =
        static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(y);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

bool CountingPictureSurface::contains(std::int64_t x, std::int64_t y) const {
    return x >= 0 && x < extent_.width && y >= 0 && y < extent_.height;
}

void CountingPictureSurface::Cls() {
    ++clsCount_;
    dotsInside_ = 0;
    dotsOutside_ = 0;
    dotSum_ = 0;
    text_.clear();
}

void CountingPictureSurface::PSet(std::int64_t x, std::int64_t y) {
    if (!contains(x, y)) {
        ++dotsOutside_;
        return;
    }
    ++dotsInside_;
    dotSum_ += dotMix(x, y);
}

void CountingPictureSurface::Print(const QString& text, LineEnd end) {
    ++printCount_;
    text_ += text;
    if (end == LineEnd::NewLine) {
        ++lineEndCount_;
        text_ += QLatin1Char('\n');
    }
}
