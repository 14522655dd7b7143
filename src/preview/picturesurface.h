#pragma once

#include <QString>

#include <cstdint>
#include <span>

/// A drawing surface measured in twips (1/1440 inch), origin top-left, y downwards, as the
/// preview uses it: clear, set one dot, print text at a text position.
///
/// The widgets' backing images and the tests' recording surface implement it.
class PictureSurface {
public:
    /// What a print leaves behind: "Print x;" stays on the line behind x, "Print x" ends it.
    enum class LineEnd { Stay, NewLine };

    /// A surface's size in twips.
    struct Extent {
        std::int64_t width = 0;
        std::int64_t height = 0;
    };

    virtual ~PictureSurface() = default;

    /// Dots outside 0 ≤ x < width, 0 ≤ y < height are not shown, so a walk may leave them out.
    virtual Extent extent() const = 0;

    /// Clears the surface and puts the text position back to (0, 0).
    virtual void Cls() = 0;
    /// Sets the dot at (x, y) twips in the foreground colour; dots off the surface are not shown.
    virtual void PSet(std::int64_t x, std::int64_t y) = 0;

    /// Where the dots of a run of bytes go: bit k (from 0, the most significant, to 7) of the
    /// run's byte i has its two dots at first + i × byteStep + k × bitStep and second + i ×
    /// byteStep + k × bitStep.
    struct ByteDots {
        std::int64_t firstX = 0;
        std::int64_t firstY = 0;
        std::int64_t secondX = 0;
        std::int64_t secondY = 0;
        std::int64_t bitStepX = 0;
        std::int64_t bitStepY = 0;
        std::int64_t byteStepX = 0;
        std::int64_t byteStepY = 0;
    };
    /// The dots of the inked bits of `bytes`, byte after byte, each from its most significant
    /// bit on, each bit's first dot before its second: the same as a PSet for each of them that
    /// lies on the surface, in that order. A picture has many, so a surface that can set them
    /// faster does.
    virtual void PSetBytes(std::span<const std::uint8_t> bytes, const ByteDots& dots);
    /// Draws `text` at the text position and moves the position behind it, or with
    /// LineEnd::NewLine to the start of the next line.
    virtual void Print(const QString& text, LineEnd end) = 0;
    /// "Print" with no items: ends the line.
    void Print() { Print(QString(), LineEnd::NewLine); }
};
