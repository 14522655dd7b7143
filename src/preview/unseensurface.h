#pragma once

#include "preview/picturesurface.h"

/// A picture surface that nobody sees: it has a size, so a preview walks as it would on the
/// window, but it keeps nothing. For the header's line where only the dots count (a thumbnail,
/// the import's preview) and for both surfaces where only the row estimate does (a print from
/// the command line).
class UnseenSurface : public PictureSurface {
public:
    explicit UnseenSurface(Extent extent) : extent_(extent) {}

    Extent extent() const override { return extent_; }
    void Cls() override {}
    void PSet(std::int64_t, std::int64_t) override {}
    void PSetBytes(std::span<const std::uint8_t>, const ByteDots&) override {}
    void Print(const QString&, LineEnd) override {}
    using PictureSurface::Print;

private:
    Extent extent_;
};
