#include "format/filelisting.h"

#include "format/kindtag.h"
#include "format/pagebuffer.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace {

FileError folderError(int errnoValue) {
    return FileError::fromErrno(FileError::Kind::FolderUnreadable, errnoValue);
}

// Only looks at the entry: a link counts when it leads to a regular file. The folder tells
// most entries' types itself; the entry is asked for only where it does not, and for links.
bool isRegularFile(int folderFd, const dirent64& entry) {
    switch (entry.d_type) {
        case DT_REG:
            return true;
        case DT_LNK:
        case DT_UNKNOWN:
            break;
        default:
            return false;
    }
    struct stat info {};
    if (entry.d_type == DT_UNKNOWN) {
        if (::fstatat(folderFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return false;
        }
        if (!S_ISLNK(info.st_mode)) {
            return S_ISREG(info.st_mode);
        }
    }
    return ::fstatat(folderFd, entry.d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// An entry to sort. For a name of plain ASCII, its first 16 bytes with the letters lowered,
/// packed into two numbers (zeros after a shorter name): two such names compare without case
/// as these numbers do where they differ, which is what lessByName finds for them at a
/// fraction of its cost. Other pairs go through lessByName itself.
struct Sortable {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    bool ascii = true;
    FileListEntry* entry = nullptr;

    explicit Sortable(FileListEntry* sorted) : entry(sorted) {
        const QByteArray& name = entry->nativeName;
        for (qsizetype i = 0; i < name.size(); ++i) {
            const auto byte = static_cast<unsigned char>(name[i]);
            if (byte >= 0x80) {
                ascii = false;
                break;
            }
            if (i < 16) {
                const auto lowered = static_cast<std::uint64_t>(
                    static_cast<unsigned char>(asciiLower(static_cast<char>(byte))));
                std::uint64_t& word = i < 8 ? high : low;
                word |= lowered << (8 * (7 - i % 8));
            }
        }
    }
};

bool asciiLessIgnoringCase(const QByteArray& x, const QByteArray& y) {
    const qsizetype common = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char lowerX = asciiLower(x[i]);
        const char lowerY = asciiLower(y[i]);
        if (lowerX != lowerY) {
            return lowerX < lowerY;
        }
    }
    return x.size() != y.size() ? x.size() < y.size() : x < y;
}

bool lessSortable(const Sortable& a, const Sortable& b) {
    if (!a.ascii || !b.ascii) {
        return FileListing::lessByName(*a.entry, *b.entry);
    }
    if (a.high != b.high) {
        return a.high < b.high;
    }
    if (a.low != b.low) {
        return a.low < b.low;
    }
    return asciiLessIgnoringCase(a.entry->nativeName, b.entry->nativeName);
}

/// A part of the folder as getdents handed it over, made into entries and put in order.
struct SortedPart {
    std::vector<FileListEntry> entries;
    /// Points into `entries`, whose storage stays where it is when the part is moved.
    std::vector<Sortable> order;
};

SortedPart sortPart(int folderFd, std::vector<char> bytes) {
    SortedPart part;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto* entry = reinterpret_cast<const dirent64*>(bytes.data() + at);
        at += entry->d_reclen;
        const QByteArray name(entry->d_name);
        if (FileListing::matchesPattern(name) && isRegularFile(folderFd, *entry)) {
            // Plain ASCII reads the same in every encoding the system may use, and quicker.
            const bool ascii = std::all_of(name.begin(), name.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80;
            });
            part.entries.push_back(
                {ascii ? QString::fromLatin1(name) : QFile::decodeName(name), name});
        }
    }
    part.order.reserve(part.entries.size());
    for (FileListEntry& entry : part.entries) {
        part.order.emplace_back(&entry);
    }
    std::sort(part.order.begin(), part.order.end(), &lessSortable);
    return part;
}

/// The entries of each part from `from` to `to` (per part), merged into `out` in lessByName's
/// order: each next entry is the least of the parts' next ones, found through a heap.
void mergeSlice(const std::vector<SortedPart>& parts, const std::vector<std::size_t>& from,
                const std::vector<std::size_t>& to, FileListEntry* out) {
    struct Cursor {
        const Sortable* next;
        const Sortable* end;
    };
    std::vector<Cursor> heap;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (from[i] < to[i]) {
            heap.push_back({parts[i].order.data() + from[i], parts[i].order.data() + to[i]});
        }
    }
    // A heap keeps its greatest on top: the cursor whose next entry comes first is "greatest".
    const auto later = [](const Cursor& a, const Cursor& b) {
        return lessSortable(*b.next, *a.next);
    };
    std::make_heap(heap.begin(), heap.end(), later);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        Cursor& least = heap.back();
        *out++ = std::move(*least.next->entry);
        if (++least.next == least.end) {
            heap.pop_back();
        } else {
            std::push_heap(heap.begin(), heap.end(), later);
        }
    }
}

/// The parts' entries in lessByName's order. A large listing is merged in slices at once: the
/// slices are cut where entries of the largest part, evenly spaced, would go in each part, so
/// that each slice's entries come before the next one's.
std::vector<FileListEntry> merged(std::vector<SortedPart> parts) {
    std::size_t total = 0;
    const SortedPart* largest = nullptr;
    for (const SortedPart& part : parts) {
        total += part.order.size();
        if (largest == nullptr || part.order.size() > largest->order.size()) {
            largest = &part;
        }
    }
    std::vector<FileListEntry> sorted(total);
    if (total == 0) {
        return sorted;
    }
    const std::size_t slices = total >= 8192 ? 4 : 1;
    std::vector<std::vector<std::size_t>> cuts(slices + 1, std::vector<std::size_t>(parts.size()));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        cuts[slices][i] = parts[i].order.size();
    }
    for (std::size_t s = 1; s < slices; ++s) {
        const Sortable& pivot = largest->order[largest->order.size() * s / slices];
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::vector<Sortable>& order = parts[i].order;
            cuts[s][i] = static_cast<std::size_t>(
                std::lower_bound(order.begin(), order.end(), pivot, &lessSortable) - order.begin());
        }
    }
    std::vector<std::future<void>> merging;
    for (std::size_t s = slices; s-- > 0;) {
        std::size_t offset = 0;
        for (std::size_t cut : cuts[s]) {
            offset += cut;
        }
        FileListEntry* out = sorted.data() + offset;
        if (s == 0) {
            mergeSlice(parts, cuts[0], cuts[1], out);
        } else {
            merging.push_back(std::async(std::launch::async, &mergeSlice, std::cref(parts),
                                         std::cref(cuts[s]), std::cref(cuts[s + 1]), out));
        }
    }
    for (std::future<void>& slice : merging) {
        slice.get();
    }
    return sorted;
}

/// Closes the folder on every way out, once the parts still being sorted are done with it.
struct OpenFolder {
    int fd;
    std::vector<std::future<SortedPart>> sorting;
    ~OpenFolder() {
        sorting.clear();
        ::close(fd);
    }
};

/// One range of a hashed folder's positions, read through a descriptor of its own.
struct RangePart {
    /// The name of the first entry read: its own position is not told, only that it is at
    /// least the range's start, so a range that holds no entry reads the next range's first.
    QByteArray first;
    /// Whether every position told was at least the one before it.
    bool ordered = true;
    int error = 0;
    SortedPart part;
};

constexpr std::size_t kRanges = 8;
/// ext2, ext3 and ext4 share it.
constexpr long kExtMagic = 0xEF53;

/// The entries whose positions lie in [start, end) (end 0: to the folder's end), made and sorted.
RangePart readRange(int folderFd, std::uint64_t start, std::uint64_t end) {
    RangePart range;
    const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        range.error = errno;
        return range;
    }
    if (::lseek(fd, static_cast<off_t>(start), SEEK_SET) < 0) {
        range.error = errno;
        ::close(fd);
        return range;
    }
    PageBuffer buffer(256 << 10);
    std::vector<char> bytes;
    std::uint64_t position = start;
    bool firstSeen = false;
    bool done = false;
    while (!done) {
        const ssize_t got = ::getdents64(fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            range.error = errno;
            break;
        }
        if (got == 0) {
            break;
        }
        const char* data = reinterpret_cast<const char*>(buffer.data());
        ssize_t at = 0;
        while (at < got) {
            const auto* entry = reinterpret_cast<const dirent64*>(data + at);
            if (end != 0 && position >= end) {
                done = true;
                break;
            }
            if (!firstSeen) {
                range.first = QByteArray(entry->d_name);
                firstSeen = true;
            }
            at += entry->d_reclen;
            const auto next = static_cast<std::uint64_t>(entry->d_off);
            if (next < position) {
                range.ordered = false;
                done = true;
                break;
            }
            position = next;
        }
        bytes.insert(bytes.end(), data, data + at);
    }
    ::close(fd);
    if (range.error == 0 && range.ordered) {
        range.part = sortPart(folderFd, std::move(bytes));
    }
    return range;
}

/// A large folder on ext2/3/4 is read in eight ranges at once, each range's entries made and
/// sorted on its thread. Such a folder's positions are its entries' name hashes, spread evenly
/// over [0, 2^63) and handed over in rising order, and a seek to any position goes on from the
/// first entry at or after it; getdents64 on one descriptor is what a large folder's read
/// waited for (100,000 entries: the whole listing about 28 ms in four ranges, 18 in eight, 18
/// in sixteen; getdents64 alone 30 ms in one range). Empty where the folder is not such a
/// folder, or its positions did not rise as read: then it is read in one range as any other.
std::optional<std::vector<SortedPart>> readInRanges(int folderFd) {
    struct stat info {};
    struct statfs system {};
    if (::fstat(folderFd, &info) != 0 || ::fstatfs(folderFd, &system) != 0 ||
        static_cast<long>(system.f_type) != kExtMagic || info.st_size < (1 << 20)) {
        return std::nullopt;
    }
    const std::uint64_t span = (std::uint64_t{1} << 63) / kRanges;
    std::vector<std::future<RangePart>> reading;
    for (std::size_t i = 1; i < kRanges; ++i) {
        reading.push_back(std::async(std::launch::async, &readRange, folderFd, i * span,
                                     i + 1 < kRanges ? (i + 1) * span : 0));
    }
    std::vector<RangePart> ranges;
    ranges.push_back(readRange(folderFd, 0, span));
    for (std::future<RangePart>& range : reading) {
        ranges.push_back(range.get());
    }
    std::vector<SortedPart> parts;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (ranges[i].error != 0 || !ranges[i].ordered) {
            return std::nullopt;
        }
        // A range with no entry of its own has read the next range's first entry.
        if (i + 1 < ranges.size() && ranges[i].first == ranges[i + 1].first) {
            continue;
        }
        parts.push_back(std::move(ranges[i].part));
    }
    return parts;
}

Result<std::vector<FileListEntry>, FileError> readFolder(const QByteArray& nativeFolder) {
    const int folderFd =
        ::open(nativeFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (folderFd < 0) {
        return folderError(errno);
    }
    OpenFolder open{folderFd, {}};
    if (std::optional<std::vector<SortedPart>> parts = readInRanges(folderFd)) {
        return merged(std::move(*parts));
    }
    // Read in large steps, fewer than readdir's 32 KiB ones: a step costs the file system
    // more than the entries it hands over (10,000 entries: 3.4 ms instead of 4.5).
    PageBuffer buffer(256 << 10);
    // A folder read in one step is sorted here; in a larger one each step's entries are made
    // and sorted on a thread of their own while the next step is read, and the sorted parts
    // are merged at the end: the folder costs little more than reading it.
    std::vector<std::vector<char>> steps;
    while (true) {
        const ssize_t got = ::getdents64(folderFd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return folderError(errno);
        }
        if (got == 0) {
            break;
        }
        steps.emplace_back(buffer.data(), buffer.data() + got);
        if (steps.size() == 2) {
            for (std::vector<char>& step : steps) {
                open.sorting.push_back(
                    std::async(std::launch::async, &sortPart, folderFd, std::move(step)));
            }
        } else if (steps.size() > 2) {
            open.sorting.push_back(
                std::async(std::launch::async, &sortPart, folderFd, std::move(steps.back())));
        }
    }
    std::vector<SortedPart> parts;
    if (steps.size() == 1) {
        parts.push_back(sortPart(folderFd, std::move(steps.front())));
    }
    for (std::future<SortedPart>& part : open.sorting) {
        parts.push_back(part.get());
    }
    return merged(std::move(parts));
}

}  // namespace

namespace FileListing {

QByteArray currentFolder() {
    std::unique_ptr<char, decltype(&std::free)> path(::getcwd(nullptr, 0), &std::free);
    if (!path) {
        return QByteArrayLiteral(".");
    }
    return QByteArray(path.get());
}

bool matchesPattern(const QByteArray& nativeName) {
    if (nativeName.isEmpty() || nativeName.startsWith('.')) {
        return false;
    }
    const auto& extensions = KindTag::kListedExtensions;
    return std::any_of(extensions.begin(), extensions.end(), [&](const char* extension) {
        const qsizetype length = static_cast<qsizetype>(std::strlen(extension));
        const qsizetype dot = nativeName.size() - length - 1;
        return dot >= 0 && nativeName.at(dot) == '.' &&
               qstrnicmp(nativeName.constData() + dot + 1, extension, length) == 0;
    });
}

bool lessByName(const FileListEntry& a, const FileListEntry& b) {
    const int byName = QString::compare(a.displayName, b.displayName, Qt::CaseInsensitive);
    if (byName != 0) {
        return byName < 0;
    }
    return a.nativeName < b.nativeName;
}

Result<std::vector<FileListEntry>, FileError> list(const QByteArray& nativeFolder) {
    return readFolder(nativeFolder);
}

}  // namespace FileListing
