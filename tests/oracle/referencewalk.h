#pragma once

#include "format/graphicrecord.h"

#include <cstdint>

class PictureSurface;

/// The preview's walk over the data records done the plain way, step by step for every bit,
/// drawing every dot, also those no surface shows. The tests hold the preview's fast walk
/// against it.
class ReferenceWalk {
public:
    /// `flowing` picks FlowingRows over RecordRows. `lastInkBit` is updated in place.
    ReferenceWalk(bool flowing, std::uint8_t rowBytes, std::uint8_t orientation,
                  PictureSurface& surface, std::int64_t& lastInkBit);

    void visit(std::int64_t recordNo, const GraphicRecord& record);

    std::int64_t bitCounter() const { return bitCounter_; }

private:
    void byte(std::uint8_t value, std::int64_t byteColumn);

    bool flowing_;
    std::int64_t rowPeriod_;
    std::uint8_t orientation_;
    PictureSurface& surface_;
    std::int64_t& lastInkBit_;
    std::int64_t bitCounter_ = 0;
    std::int64_t rowOffset_ = 40;
    std::int64_t byteColumn_ = 0;
};
