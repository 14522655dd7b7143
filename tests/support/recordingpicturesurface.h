#pragma once

#include "preview/picturesurface.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

/// A picture surface that keeps what was drawn on it, in order, for the tests to compare.
class RecordingPictureSurface : public PictureSurface {
public:
    using Dot = std::pair<std::int64_t, std::int64_t>;

    /// Unbounded by default, so that every dot a walk sets is kept, also those a screen would
    /// not show.
    explicit RecordingPictureSurface(Extent extent = {std::numeric_limits<std::int64_t>::max(),
                                                      std::numeric_limits<std::int64_t>::max()})
        : extent_(extent) {}

    Extent extent() const override { return extent_; }

    void Cls() override;
    void PSet(std::int64_t x, std::int64_t y) override;
    void Print(const QString& text, LineEnd end) override;
    using PictureSurface::Print;

    /// Dots set since the last Cls, in drawing order.
    const std::vector<Dot>& dots() const { return dots_; }
    /// The lines printed since the last Cls; the last one may still be open.
    const std::vector<QString>& lines() const { return lines_; }
    /// Each call as text ("Cls", "PSet 300 190", "Print \"H\";", "Print"), since construction.
    const std::vector<QString>& calls() const { return calls_; }
    int clsCount() const { return clsCount_; }

private:
    Extent extent_;
    std::vector<Dot> dots_;
    std::vector<QString> lines_;
    std::vector<QString> calls_;
    bool lineOpen_ = false;
    int clsCount_ = 0;
};
