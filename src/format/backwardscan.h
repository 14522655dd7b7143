#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

/// Finds the last nonzero byte of a stretch of a file by looking from its end backwards, so that
/// a file that ends in ink costs one small read however long it is.
///
/// The last page is read first, before the file system is asked anything: a picture that ends
/// in ink costs that one read. Below it, holes (stretches the file system keeps no data for,
/// which read as zeros) are skipped with
/// lseek's SEEK_DATA and SEEK_HOLE, in steps that double, so a hole of any size costs a few
/// dozen calls. Each step walks the data in it once, forwards; a hole shorter than a few
/// pages is read through instead of skipped, so a file of very many small extents costs about
/// what reading its reach costs, and no extent is walked more than twice. Data is read with
/// pread into a page-aligned buffer for the first, small steps and for short stretches, and
/// mapped (mmap, up to 256 MiB at a time, on 2 MiB boundaries so that the page cache's large
/// pages map whole) where a long run of written zeros has to be looked through, which spares
/// copying it. A file that shrinks under a mapping ends the scan as Interrupted instead of
/// killing the process (SIGBUS is caught for the mapping's addresses only).
namespace BackwardScan {

struct Outcome {
    enum class End {
        /// `offset` is the file offset of the last nonzero byte of the stretch.
        Found,
        /// Every byte of the stretch is zero.
        AllZero,
        /// The caller's callback asked to stop.
        Cancelled,
        /// The file ended before the stretch did (it shrank), or a read failed: the scan cannot
        /// tell, and the caller reads the file another way. `systemError` is the errno of a
        /// failed read, 0 for a file that ended early.
        Interrupted,
    };

    End end = End::AllZero;
    std::int64_t offset = -1;
    int systemError = 0;

    bool operator==(const Outcome&) const = default;
};

/// Told after each step how many bytes at the end of the stretch the scan has looked at or
/// skipped as holes, counted from its end; returning false stops the scan. May be empty.
using Covered = std::function<bool(std::int64_t bytesCovered)>;

/// How many stretches of data between holes the scan holds at once (16 bytes each): a step
/// with more is walked in parts.
inline constexpr std::size_t kMostStretches = 16384;

/// The last nonzero byte of the file `fd` between the offsets `begin` (included) and `end`
/// (excluded); `end` must not lie past the end of the file as the caller knows it. The file's
/// position is changed. `mostStretches` bounds the memory the scan takes; smaller values cost
/// more walking.
Outcome inFile(int fd, std::int64_t begin, std::int64_t end, const Covered& covered = {},
               std::size_t mostStretches = kMostStretches);

/// The 0-based position of the last nonzero byte of `bytes`, -1 when all of them are zero.
std::int64_t inBytes(std::span<const std::uint8_t> bytes);

/// Steps of the scan, for the tests: reads up to this size go through the buffer, longer
/// stretches are mapped.
inline constexpr std::int64_t kLargestRead = std::int64_t{64} << 10;
/// The most looked through in one step of a mapping, between two reports to the callback.
inline constexpr std::int64_t kMappedWindow = std::int64_t{4} << 20;

}  // namespace BackwardScan
