#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct PbmReadResult;

/// A one-bit picture, read from a netpbm bitmap (plain "P1" or raw "P4"). A set dot is black
/// in the bitmap and an inked dot in a text graphic.
class PbmImage {
public:
    /// Both sides are limited so that a damaged header cannot ask for gigabytes.
    static constexpr int kMaxSide = 65535;

    /// An empty (all clear) picture; both sides must lie in 1 … kMaxSide.
    PbmImage(int width, int height);

    /// Reads the first picture of a bitmap; anything after it is ignored, as netpbm does.
    static PbmReadResult parse(const QByteArray& bytes);

    int width() const { return width_; }
    int height() const { return height_; }
    bool dot(int x, int y) const { return dots_[index(x, y)] != 0; }
    void setDot(int x, int y, bool inked = true) { dots_[index(x, y)] = inked ? 1 : 0; }

    /// The picture turned a quarter turn clockwise: the old left column becomes the top row.
    PbmImage rotatedClockwise() const;
    /// The plain "P1" form, one picture row to a line (for tests and for making sources).
    QByteArray toPlainPbm() const;

    bool operator==(const PbmImage& other) const = default;

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_;
    int height_;
    std::vector<std::uint8_t> dots_;
};

/// The picture of a read, or why there is none: a German sentence without the file's name.
struct PbmReadResult {
    std::optional<PbmImage> image;
    QString error;
};
