#pragma once

#include <cstdint>
#include <optional>

class KindTag;

/// The number of picture rows the print commands scale the page to, estimated from the position
/// of the last inked byte.
namespace RowEstimate {

/// RecordRows: (lastInkBit / 8 + 1) div rowBytes, or lastInkBit div 128 for "kle" files;
/// FlowingRows: (lastInkBit / 8 + 1) div (rowBytes + 1) + 2. Empty where the record-row rule
/// would divide by a rowBytes of 0; "kle", whose rule has no divisor from the header, always
/// has its estimate.
std::optional<std::int64_t> imageExtent(std::int64_t lastInkBit, int rowBytes, const KindTag& kind);

}  // namespace RowEstimate
