#include "preview/rowestimate.h"

#include "format/kindtag.h"

// lastInkBit is always a multiple of 8 and never negative, so the floors of the real-number
// rules are exact integer divisions.
std::optional<std::int64_t> RowEstimate::imageExtent(std::int64_t lastInkBit, int rowBytes,
                                                     const KindTag& kind) {
    const std::int64_t inkedBytes = lastInkBit / 8 + 1;
    if (kind.layout() == RowLayout::FlowingRows) {
        return inkedBytes / (std::int64_t{rowBytes} + 1) + 2;
    }
    // The "kle" rule counts 128 dots a row and never reads rowBytes, so a rowBytes of 0 does
    // not stop it.
    if (kind.isKle()) {
        return lastInkBit / 128;
    }
    if (rowBytes == 0) {
        return std::nullopt;
    }
    return inkedBytes / rowBytes;
}
