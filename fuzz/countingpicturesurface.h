#pragma once

#include "preview/picturesurface.h"

#include <QString>

#include <cstdint>

/// A picture surface that keeps counts and a sum over its dots instead of the dots themselves:
/// enough to compare a preview with the dots it must draw, at fuzzing speed.
///
/// Dots outside the extent are counted apart: a walk may leave them out, but every dot inside
/// must be there. The sum does not depend on the dots' order.
class CountingPictureSurface : public PictureSurface {
public:
    explicit CountingPictureSurface(Extent extent) : extent_(extent) {}

    Extent extent() const override { return extent_; }
    void Cls() override;
    void PSet(std::int64_t x, std::int64_t y) override;
    void Print(const QString& text, LineEnd end) override;
    using PictureSurface::Print;

    /// The same mix that the surface sums over its dots inside the extent.
    static std::uint64_t dotMix(std::int64_t x, std::int64_t y);
    bool contains(std::int64_t x, std::int64_t y) const;

    /// Calls since construction.
    int clsCount() const { return clsCount_; }
    std::int64_t printCount() const { return printCount_; }
    std::int64_t lineEndCount() const { return lineEndCount_; }
    /// Since the last Cls.
    std::int64_t dotsInside() const { return dotsInside_; }
    std::int64_t dotsOutside() const { return dotsOutside_; }
    std::uint64_t dotSum() const { return dotSum_; }
    /// The text printed since the last Cls, lines joined by "\n".
    const QString& text() const { return text_; }

private:
    Extent extent_;
    int clsCount_ = 0;
    std::int64_t printCount_ = 0;
    std::int64_t lineEndCount_ = 0;
    std::int64_t dotsInside_ = 0;
    std::int64_t dotsOutside_ = 0;
    std::uint64_t dotSum_ = 0;
    QString text_;
};
