#include "format/backwardscan.h"

#include "format/pagebuffer.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Outcome = BackwardScan::Outcome;

constexpr std::int64_t kNoData = std::numeric_limits<std::int64_t>::max();
// The first step looks at the last 64 KiB; a step that meets only a hole doubles the next one,
// up to a hole far larger than any file.
constexpr std::int64_t kFirstProbe = std::int64_t{64} << 10;
constexpr std::int64_t kLargestProbe = std::int64_t{1} << 50;
// The first read is one page, where most pictures end in ink; reads then double.
constexpr std::int64_t kFirstRead = 4096;
// The size of the system's large pages on x86-64 and most others.
constexpr std::int64_t kLargePage = std::int64_t{2} << 20;
// The most mapped at once; looked through a few MiB at a time.
constexpr std::int64_t kLargestMapping = std::int64_t{256} << 20;
// A hole shorter than this is read through rather than skipped: two lseek calls cost about
// as much as reading that many bytes.
constexpr std::int64_t kReadThrough = std::int64_t{16} << 10;
// How far the walk first reads on past a short hole without asking, and at most.
constexpr std::int64_t kFirstJump = std::int64_t{64} << 10;
constexpr std::int64_t kLongestJump = std::int64_t{4} << 20;

// ---- SIGBUS on a mapping whose file shrank -----------------------------------------------

/// The addresses a scan of a mapping may fault on, and where it goes on then.
struct MappingGuard {
    sigjmp_buf resume;
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;
};

thread_local MappingGuard* tGuard = nullptr;
struct sigaction gPreviousBusAction {};

void onBusError(int signal, siginfo_t* info, void* context) {
    MappingGuard* guard = tGuard;
    const auto* address = static_cast<const std::uint8_t*>(info->si_addr);
    if (guard != nullptr && address >= guard->begin && address < guard->end) {
        tGuard = nullptr;
        siglongjmp(guard->resume, 1);
    }
    // Not a scan's fault: whatever was set up before handles it.
    if ((gPreviousBusAction.sa_flags & SA_SIGINFO) != 0 &&
        gPreviousBusAction.sa_sigaction != nullptr) {
        gPreviousBusAction.sa_sigaction(signal, info, context);
        return;
    }
    if (gPreviousBusAction.sa_handler == SIG_IGN) {
        return;
    }
    if (gPreviousBusAction.sa_handler != SIG_DFL && gPreviousBusAction.sa_handler != nullptr) {
        gPreviousBusAction.sa_handler(signal);
        return;
    }
    // The default action, once this handler has returned and the signal is unblocked.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(SIGBUS, &defaultAction, nullptr);
    ::raise(SIGBUS);
}

void installBusHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = &onBusError;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &gPreviousBusAction);
    });
}

/// The last nonzero byte of `length` bytes at `data`, which lie in the mapping of `mapLength`
/// bytes at `mapping`; nothing when the file behind the mapping ended.
std::optional<std::int64_t> scanMapped(const std::uint8_t* mapping, std::size_t mapLength,
                                       const std::uint8_t* data, std::size_t length) {
    MappingGuard guard;
    guard.begin = mapping;
    guard.end = mapping + mapLength;
    if (sigsetjmp(guard.resume, 1) != 0) {
        return std::nullopt;
    }
    tGuard = &guard;
    // No load from the mapping may move before the guard is set or after it is cleared.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    const std::int64_t last = BackwardScan::inBytes({data, length});
    std::atomic_signal_fence(std::memory_order_seq_cst);
    tGuard = nullptr;
    return last;
}

// ---- The scan -----------------------------------------------------------------------------

std::int64_t pageDown(std::int64_t offset) {
    const auto page = static_cast<std::int64_t>(PageBuffer::pageSize());
    return offset / page * page;
}

class Scan {
public:
    Scan(int fd, std::int64_t begin, std::int64_t end, const BackwardScan::Covered& covered,
         std::size_t mostStretches)
        : fd_(fd),
          begin_(begin),
          end_(end),
          covered_(covered),
          mostStretches_(std::max<std::size_t>(mostStretches, 1)) {}

    Outcome run();

private:
    /// The first offset at or after `offset` that holds data; kNoData when none does (and
    /// `shrunk_` set where the file now ends before the stretch does). Where the file system
    /// cannot tell, every offset holds data.
    std::int64_t dataFrom(std::int64_t offset);
    /// The first offset at or after `offset` that lies in a hole (the end of the file counts
    /// as one); kNoData where the file system cannot tell.
    std::int64_t holeFrom(std::int64_t offset) const;
    /// Looks through the data between `from` (where data starts) and `to`, from its end,
    /// around its holes.
    std::optional<Outcome> scanWindow(std::int64_t from, std::int64_t to);
    /// Walks the data from `from` (where data starts) towards `to`, once, and appends the
    /// stretches to look at to `stretches_`, in file order. Stops once it holds
    /// `mostStretches_` and returns where the next stretch starts; nothing when it got to `to`.
    std::optional<std::int64_t> walkStretches(std::int64_t from, std::int64_t to);
    /// Looks through `stretches_` from the last one down; `below` is where the hole under the
    /// first one starts as far as the scan knows.
    std::optional<Outcome> scanStretches(std::int64_t below);
    /// Looks through data between `from` and `to` (no holes known in it), from its end.
    std::optional<Outcome> scanData(std::int64_t from, std::int64_t to);
    /// Reads the bytes between `low` and `high` into the buffer and looks through them.
    std::optional<Outcome> readAndScan(std::int64_t low, std::int64_t high);
    /// The scan has looked at everything from `offset` to the end; tells the callback where
    /// that is news. False when told to stop.
    bool coveredDownTo(std::int64_t offset);

    int fd_;
    std::int64_t begin_;
    std::int64_t end_;
    const BackwardScan::Covered& covered_;
    std::size_t mostStretches_;
    std::int64_t step_ = kFirstRead;
    bool shrunk_ = false;
    /// What the callback was last told.
    std::int64_t reported_ = 0;
    /// The stretches of one part of a window, in file order.
    std::vector<std::pair<std::int64_t, std::int64_t>> stretches_;
    PageBuffer buffer_;
};

std::int64_t Scan::dataFrom(std::int64_t offset) {
    const off_t found = ::lseek(fd_, static_cast<off_t>(offset), SEEK_DATA);
    if (found >= 0) {
        return found;
    }
    if (errno != ENXIO) {
        return offset;
    }
    // No data from here to the end; or the end came closer than the stretch reaches.
    struct stat info {};
    shrunk_ = shrunk_ || ::fstat(fd_, &info) != 0 || info.st_size < end_;
    return kNoData;
}

std::int64_t Scan::holeFrom(std::int64_t offset) const {
    const off_t found = ::lseek(fd_, static_cast<off_t>(offset), SEEK_HOLE);
    if (found >= 0) {
        return found;
    }
    // ENXIO: the offset lies past the end, which is where the next hole is.
    return errno == ENXIO ? offset : kNoData;
}

bool Scan::coveredDownTo(std::int64_t offset) {
    const std::int64_t covered = end_ - offset;
    if (!covered_ || covered <= reported_) {
        return true;
    }
    reported_ = covered;
    return covered_(covered);
}

Outcome Scan::run() {
    // Most pictures end in ink: their last page is read before the file system is asked where
    // the data lies, so that they cost this one small read. A hole there reads as zeros.
    const std::int64_t lastPage = std::max(begin_, pageDown(end_ - std::min(kFirstRead, end_)));
    if (const auto outcome = readAndScan(lastPage, end_)) {
        return *outcome;
    }
    step_ = 2 * kFirstRead;
    std::int64_t high = lastPage;
    if (!coveredDownTo(high)) {
        return {Outcome::End::Cancelled};
    }
    std::int64_t probe = kFirstProbe;
    while (high > begin_) {
        const std::int64_t low = std::max(begin_, pageDown(high - std::min(probe, high)));
        // Each step looks at twice as much as the one before, holes and data alike: a hole of
        // any size is passed in a few dozen steps, and long data in few mappings. The windows
        // do not overlap, so no stretch of data is walked in two of them.
        probe = std::min(probe * 2, kLargestProbe);
        const std::int64_t data = dataFrom(low);
        if (shrunk_) {
            return {Outcome::End::Interrupted};
        }
        if (data < high) {
            if (const auto outcome = scanWindow(std::max(data, low), high)) {
                return *outcome;
            }
        }
        high = low;  // below the window's first data lies a hole down to `low`
        if (!coveredDownTo(high)) {
            return {Outcome::End::Cancelled};
        }
    }
    return {Outcome::End::AllZero};
}

std::optional<std::int64_t> Scan::walkStretches(std::int64_t from, std::int64_t to) {
    std::int64_t start = from;
    std::int64_t at = from;
    // How far the walk reads on without asking where the data ends; 0 while it asks.
    std::int64_t jump = 0;
    while (true) {
        std::int64_t end = jump > 0 ? std::min(to, at + jump) : holeFrom(at);
        if (end <= at || end > to) {
            end = to;
        }
        const std::int64_t next = end < to ? dataFrom(end) : to;
        if (shrunk_) {
            return std::nullopt;
        }
        if (next < to && next - end < kReadThrough) {
            // A short hole costs less read than skipped (two calls per hole), and where many
            // of them follow each other the walk stops asking for a while: it reads on, each
            // time twice as far, so a file of small extents costs few calls and no more than
            // twice its reach in reads.
            jump = jump == 0 ? kFirstJump : std::min(2 * jump, kLongestJump);
            at = next;
            continue;
        }
        stretches_.emplace_back(start, end);
        if (next >= to) {
            return std::nullopt;
        }
        if (stretches_.size() >= mostStretches_) {
            return next;
        }
        start = next;
        at = next;
        jump = 0;
    }
}

std::optional<Outcome> Scan::scanWindow(std::int64_t from, std::int64_t to) {
    // The window is walked once from its start (lseek finds data and holes only forwards). Of
    // a window of very many stretches only the last part is kept, and the walk notes where
    // each earlier part starts: each of those is walked once more when the scan gets down to
    // it. So every stretch is walked at most twice, and memory stays bounded.
    std::vector<std::int64_t> partStarts;
    std::int64_t partStart = from;
    while (true) {
        stretches_.clear();
        const std::optional<std::int64_t> stoppedAt = walkStretches(partStart, to);
        if (shrunk_) {
            return Outcome{Outcome::End::Interrupted};
        }
        if (!stoppedAt) {
            break;
        }
        partStarts.push_back(partStart);
        partStart = *stoppedAt;
    }
    if (const auto outcome = scanStretches(partStarts.empty() ? from : partStart)) {
        return outcome;
    }
    std::int64_t partEnd = partStart;
    for (auto start = partStarts.rbegin(); start != partStarts.rend(); ++start) {
        stretches_.clear();
        const std::optional<std::int64_t> stoppedAt = walkStretches(*start, partEnd);
        // A part that now holds more than it did has changed under the scan.
        if (shrunk_ || stoppedAt) {
            return Outcome{Outcome::End::Interrupted};
        }
        if (const auto outcome = scanStretches(*start)) {
            return outcome;
        }
        partEnd = *start;
    }
    return std::nullopt;
}

std::optional<Outcome> Scan::scanStretches(std::int64_t below) {
    for (auto stretch = stretches_.rbegin(); stretch != stretches_.rend(); ++stretch) {
        if (const auto outcome = scanData(stretch->first, stretch->second)) {
            return outcome;
        }
        // The hole below this stretch holds nothing either.
        const auto lower = std::next(stretch);
        if (!coveredDownTo(lower != stretches_.rend() ? lower->second : below)) {
            return Outcome{Outcome::End::Cancelled};
        }
    }
    return std::nullopt;
}

std::optional<Outcome> Scan::readAndScan(std::int64_t low, std::int64_t high) {
    const std::int64_t length = high - low;
    buffer_.resize(static_cast<std::size_t>(length));
    std::int64_t got = 0;
    while (got < length) {
        const ssize_t n = ::pread(fd_, buffer_.data() + got, static_cast<std::size_t>(length - got),
                                  static_cast<off_t>(low + got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return Outcome{Outcome::End::Interrupted, -1, errno};
        }
        if (n == 0) {
            return Outcome{Outcome::End::Interrupted};
        }
        got += n;
    }
    const std::int64_t last =
        BackwardScan::inBytes({buffer_.data(), static_cast<std::size_t>(length)});
    if (last >= 0) {
        return Outcome{Outcome::End::Found, low + last};
    }
    return std::nullopt;
}

std::optional<Outcome> Scan::scanData(std::int64_t from, std::int64_t to) {
    std::int64_t high = to;
    // Small steps first, read through the buffer: most pictures end in ink.
    // A short stretch (one of many small extents) is read whole, however far the scan has got.
    while (high > from &&
           (step_ <= BackwardScan::kLargestRead || high - from <= BackwardScan::kLargestRead)) {
        const std::int64_t low = std::max(from, pageDown(high - std::min(step_, high)));
        if (const auto outcome = readAndScan(low, high)) {
            return outcome;
        }
        high = low;
        step_ = std::min(step_ * 2, BackwardScan::kMappedWindow);
        if (!coveredDownTo(high)) {
            return Outcome{Outcome::End::Cancelled};
        }
    }
    // Then mapped, a large stretch at a time, looked through in steps of a few MiB. A mapping
    // starts on a 2 MiB boundary of the file, so the system can map the page cache's large
    // pages whole, with one fault for 2 MiB.
    while (high > from) {
        const std::int64_t mapStart = std::max(
            pageDown(from), (high - std::min(kLargestMapping, high)) / kLargePage * kLargePage);
        const auto mapLength = static_cast<std::size_t>(high - mapStart);
        void* mapped =
            ::mmap(nullptr, mapLength, PROT_READ, MAP_SHARED, fd_, static_cast<off_t>(mapStart));
        if (mapped == MAP_FAILED) {
            return Outcome{Outcome::End::Interrupted, -1, errno};
        }
        installBusHandler();
        const auto* base = static_cast<const std::uint8_t*>(mapped);
        std::optional<Outcome> outcome;
        const std::int64_t mapFrom = std::max(from, mapStart);
        while (high > mapFrom && !outcome) {
            const std::int64_t low =
                std::max(mapFrom, (high - std::min(step_, high)) / kLargePage * kLargePage);
            const std::optional<std::int64_t> found = scanMapped(
                base, mapLength, base + (low - mapStart), static_cast<std::size_t>(high - low));
            if (!found) {
                outcome = Outcome{Outcome::End::Interrupted};
            } else if (*found >= 0) {
                outcome = Outcome{Outcome::End::Found, low + *found};
            } else {
                high = low;
                step_ = std::min(step_ * 2, BackwardScan::kMappedWindow);
                if (!coveredDownTo(high)) {
                    outcome = Outcome{Outcome::End::Cancelled};
                }
            }
        }
        ::munmap(mapped, mapLength);
        if (outcome) {
            return outcome;
        }
    }
    return std::nullopt;
}

}  // namespace

namespace BackwardScan {

Outcome inFile(int fd, std::int64_t begin, std::int64_t end, const Covered& covered,
               std::size_t mostStretches) {
    if (end <= begin) {
        return {Outcome::End::AllZero};
    }
    return Scan(fd, std::max<std::int64_t>(begin, 0), end, covered, mostStretches).run();
}

std::int64_t inBytes(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* data = bytes.data();
    auto end = static_cast<std::int64_t>(bytes.size());
    while (end % 32 != 0) {
        if (data[end - 1] != 0) {
            return end - 1;
        }
        --end;
    }
    // Zero runs are the common case: look at 32 bytes at a time.
    while (end >= 32) {
        std::uint64_t words[4];
        std::memcpy(words, data + end - 32, sizeof words);
        if ((words[0] | words[1] | words[2] | words[3]) != 0) {
            break;
        }
        end -= 32;
    }
    while (end > 0) {
        if (data[end - 1] != 0) {
            return end - 1;
        }
        --end;
    }
    return -1;
}

}  // namespace BackwardScan
