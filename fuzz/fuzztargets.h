#pragma once

#include <cstddef>
#include <cstdint>

/// The bodies of the fuzz targets. Each runs one input and stops the process through
/// FuzzCheck when an invariant does not hold; libFuzzer's entry and the replay of kept inputs
/// in the test suite call the same functions.
namespace FuzzTargets {

/// The input is a text-graphic file: opened, its header and info line read, walked with the
/// read loop, and read again at record numbers taken from its own bytes.
void reader(const std::uint8_t* data, std::size_t size);

/// Byte 1 picks the kind tag and the surface, bytes 2 to 5 the lastInkBit left by an earlier
/// preview; the rest is the file that is previewed.
void preview(const std::uint8_t* data, std::size_t size);

/// Bytes 1 to 6 pick the kind tag, the surface, the header and the size of a file of up to
/// 2 MiB; the rest are steps that write ink, write zeros and punch holes into it, and may change
/// it for a second preview. The preview on a bounded surface is held against the plain walk.
void largepreview(const std::uint8_t* data, std::size_t size);

/// Byte 1 picks the kind tag, the print and how the printer behaves, bytes 2 to 8 the earlier
/// imageExtent, the style and the texts' lengths; then come the texts and the file printed.
void print(const std::uint8_t* data, std::size_t size);

}  // namespace FuzzTargets
