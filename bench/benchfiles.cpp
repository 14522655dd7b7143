/*
 * Builds synthetic picture files for timing: a 16-byte header, then data bytes laid out as the
 * requested content asks. BenchFiles::write opens the file, hands it to fill, closes it and then
 * has readOnce pull its data into the page cache. fill generates the fully written kinds block by
 * block and passes four partly filled kinds on to fillShaped, which sets the length first and
 * writes over it. Writing goes by explicit offset, so header and data can be written in any order.
 * Random data comes from seeded generators, and only in fillShaped does the seed depend on the
 * file's name.
 */
#include "benchfiles.h"

#include <QFile>
#include <QHash>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// splitmix64: fast, and the same bytes on every run.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

// Bytes 1, 3 and 12 are not set below and stay zero from the initialisation. The title fills bytes
// 4 to 11: eight characters including its trailing space, without the literal's terminating zero.
std::array<std::uint8_t, 16> header(std::uint8_t rowBytes) {
    std::array<std::uint8_t, 16> bytes{};
    bytes[0] = rowBytes;
    bytes[2] = 'H';
    const char title[] = "MESSUNG ";
    std::copy(title, title + 8, bytes.begin() + 4);
    bytes[13] = 0x22;
    bytes[14] = 0x12;
    bytes[15] = 0x26;
    return bytes;
}

// pwrite may take fewer bytes than asked, so the loop goes on from where it stopped. A result of
// zero counts as failure too, since retrying it could loop for ever. A length of zero succeeds
// without a call.
bool writeAll(int fd, const std::uint8_t* data, std::size_t length, off_t offset) {
    while (length > 0) {
        const ssize_t done = ::pwrite(fd, data, length, offset);
        if (done <= 0) {
            return false;
        }
        data += done;
        length -= static_cast<std::size_t>(done);
        offset += done;
    }
    return true;
}

/// Random bytes from `seed` into [offset, offset + length).
bool writeRandom(int fd, std::uint64_t seed, std::int64_t offset, std::int64_t length) {
    Random random(seed);
    std::vector<std::uint8_t> block(1 << 20);
    while (length > 0) {
        const auto part = static_cast<std::size_t>(std::min<std::int64_t>(length, block.size()));
        // Each random word yields eight bytes, lowest first, so the file does not depend on the
        // machine's byte order. The second bound of the inner loop cuts the last word short: for a
        // part of 13 bytes the second word gives only five.
        for (std::size_t i = 0; i < part; i += 8) {
            const std::uint64_t word = random.next();
            for (std::size_t b = 0; b < 8 && i + b < part; ++b) {
                block[i + b] = static_cast<std::uint8_t>(word >> (8 * b));
            }
        }
        if (!writeAll(fd, block.data(), part, offset)) {
            return false;
        }
        offset += static_cast<std::int64_t>(part);
        length -= static_cast<std::int64_t>(part);
    }
    return true;
}

// Writes real zeros, which take up blocks on disk, where ftruncate would leave a hole. A negative
// length writes nothing; fillShaped relies on that when the data is shorter than 1 MiB. A file of
// 1000 bytes has 984 data bytes, so the length passed is 984 - 1048576.
bool writeZeros(int fd, std::int64_t offset, std::int64_t length) {
    const std::vector<std::uint8_t> block(1 << 20, 0);
    while (length > 0) {
        const auto part = static_cast<std::size_t>(std::min<std::int64_t>(length, block.size()));
        if (!writeAll(fd, block.data(), part, offset)) {
            return false;
        }
        offset += static_cast<std::int64_t>(part);
        length -= static_cast<std::int64_t>(part);
    }
    return true;
}

// The shapes whose data does not fill the file, or not with ink.
bool fillShaped(int fd, std::uint8_t rowBytes, std::int64_t size, BenchFiles::Content content,
                std::uint64_t seed) {
    const auto head = header(rowBytes);
    const std::int64_t dataSize = std::max<std::int64_t>(0, size - 16);
    constexpr std::int64_t kMiB = 1 << 20;
    // The full length is set before anything is written, so every range the cases below leave out
    // stays a hole that reads as zeros.
    bool written = ::ftruncate(fd, size) == 0;
    switch (content) {
        case BenchFiles::Content::DenseThenHole:
            written = written && writeRandom(fd, seed, 16, std::min<std::int64_t>(dataSize, 1024));
            break;
        case BenchFiles::Content::DenseThenZeros:
            written = written && writeRandom(fd, seed, 16, std::min(dataSize, kMiB)) &&
                      writeZeros(fd, 16 + std::min(dataSize, kMiB), dataSize - kMiB);
            break;
        case BenchFiles::Content::ZeroBlocks: {
            const std::vector<std::uint8_t> zeros(BenchFiles::kZeroBlock, 0);
            for (std::int64_t at = 0; written && at < size; at += BenchFiles::kZeroBlockStride) {
                written = writeAll(fd, zeros.data(), zeros.size(), at);
            }
            // The inked byte must follow the zero blocks, as the first of them covers offset 100.
            // That offset is data byte 84, clear of the header. A file of 100 bytes or fewer goes
            // without it, because writing there would make the file longer.
            const std::uint8_t ink = 0x81;
            written = written && (size <= 100 || writeAll(fd, &ink, 1, 100));
            break;
        }
        default: {
            // The second write uses another seed, so the two ends differ. With less than 2 MiB of
            // data they overlap and the later write wins; with 1 MiB or less both cover the same
            // range, starting at offset 16.
            const std::int64_t part = std::min(dataSize, kMiB);
            written = written && writeRandom(fd, seed, 16, part) &&
                      writeRandom(fd, seed + 1, size - part, part);
            break;
        }
    }
    // The header goes in last because the zero blocks start at offset 0 and would wipe it. Its
    // length is capped at the file's size, so a file shorter than 16 bytes does not grow.
    return written &&
           writeAll(fd, head.data(), static_cast<std::size_t>(std::min<std::int64_t>(16, size)), 0);
}

bool fill(int fd, std::uint8_t rowBytes, std::int64_t size, BenchFiles::Content content,
          std::uint64_t seed) {
    if (content == BenchFiles::Content::DenseThenHole ||
        content == BenchFiles::Content::DenseThenZeros ||
        content == BenchFiles::Content::DenseEnds || content == BenchFiles::Content::ZeroBlocks) {
        return fillShaped(fd, rowBytes, size, content, seed);
    }
    const auto head = header(rowBytes);
    if (content == BenchFiles::Content::Sparse || content == BenchFiles::Content::OneInkedByte) {
        if (::ftruncate(fd, size) != 0) {
            return false;
        }
        const std::int64_t dataSize = std::max<std::int64_t>(0, size - 16);
        // These are offsets into the data, so 16 is added when writing. Those outside a small file
        // are dropped by the check in the loop: with 500 bytes in all there are 484 data bytes, so
        // 5, 242 and 465 are inked and 1000 is skipped.
        const std::vector<std::int64_t> inked =
            content == BenchFiles::Content::Sparse
                ? std::vector<std::int64_t>{5, 1000, dataSize / 2, dataSize - 19}
                : std::vector<std::int64_t>{0};
        for (const std::int64_t at : inked) {
            const std::uint8_t value = 0xA5;
            if (at >= 0 && at < dataSize && !writeAll(fd, &value, 1, 16 + at)) {
                return false;
            }
        }
        return writeAll(fd, head.data(), static_cast<std::size_t>(std::min<std::int64_t>(16, size)),
                        0);
    }
    // The seeds here are fixed and the one passed in is not used, so two files of the same content
    // and size differ only where their header does.
    Random random(content == BenchFiles::Content::Dense ? 20261222 : 200);
    // The 70 bytes with four bits set, for half-inked files.
    std::vector<std::uint8_t> halves;
    for (int value = 0; value < 256; ++value) {
        if (__builtin_popcount(static_cast<unsigned>(value)) == 4) {
            halves.push_back(static_cast<std::uint8_t>(value));
        }
    }
    std::vector<std::uint8_t> block(1 << 20);
    for (std::int64_t offset = 0; offset < size;) {
        const auto length =
            static_cast<std::size_t>(std::min<std::int64_t>(size - offset, block.size()));
        for (std::size_t i = 0; i < length; i += 8) {
            std::uint64_t word = random.next();
            // The mask keeps the lowest bit of each byte and multiplies by 0xFF, turning every
            // byte into 0x00 or 0xFF. No product carries into the next byte, so each byte is kept
            // or blanked on its own. This content therefore draws two random words for every eight
            // bytes.
            if (content == BenchFiles::Content::Typical) {
                // Keep about half of the bytes blank, as a drawing has empty areas.
                word &= (random.next() & 0x0101010101010101ull) * 0xFF;
            }
            for (std::size_t b = 0; b < 8 && i + b < length; ++b) {
                // 256 is 3 × 70 + 46, so the first 46 patterns come up slightly more often than
                // the other 24. The share of ink is unaffected, as every pattern has four dots.
                block[i + b] = content == BenchFiles::Content::HalfInked
                                   ? halves[(word >> (8 * b) & 0xFF) % halves.size()]
                                   : static_cast<std::uint8_t>(word >> (8 * b));
            }
        }
        // The header replaces the first generated bytes of the first block only, so the data after
        // it keeps its place in the random sequence.
        if (offset == 0) {
            std::copy(head.begin(), head.begin() + std::min<std::size_t>(16, length),
                      block.begin());
        }
        if (!writeAll(fd, block.data(), length, offset)) {
            return false;
        }
        offset += static_cast<std::int64_t>(length);
    }
    return true;
}

// Only the data: a hole holds nothing to cache, and reading one would fill the page cache
// with zeros.
void readOnce(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    std::vector<char> block(1 << 20);
    off_t at = 0;
    for (;;) {
        // Fails once no data is left after `at`, which is the normal end of the loop. The end of
        // the file counts as a hole, so SEEK_HOLE also closes a last extent that reaches it.
        const off_t data = ::lseek(fd, at, SEEK_DATA);
        if (data < 0) {
            break;
        }
        const off_t hole = ::lseek(fd, data, SEEK_HOLE);
        for (off_t offset = data; offset < hole;) {
            const ssize_t got = ::pread(fd, block.data(),
                                        static_cast<std::size_t>(std::min<off_t>(
                                            hole - offset, static_cast<off_t>(block.size()))),
                                        offset);
            // A failed read gives up on this extent only; the outer loop goes on behind it.
            // Nothing is reported, since the file is already complete and only the caching is
            // lost.
            if (got <= 0) {
                break;
            }
            offset += got;
        }
        at = hole;
    }
    ::close(fd);
}

}  // namespace

// dir_ has to be declared before folder_: members are initialised in that order, and the path is
// taken from the finished folder.
BenchFiles::BenchFiles() : folder_(dir_.path()) {}

QString BenchFiles::write(const QString& name, std::uint8_t rowBytes, std::int64_t size,
                          Content content) const {
    const QString full = path(name);
    const int fd =
        ::open(QFile::encodeName(full).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return {};
    }
    // Files of one shape differ by name.
    const bool written = fill(fd, rowBytes, size, content, qHash(name) * 7919u + 11);
    // close comes first in the condition so that the descriptor is released even when filling
    // failed. Its own failure counts as well, because a write error may only show up there.
    if (::close(fd) != 0 || !written) {
        return {};
    }
    readOnce(full);
    return name;
}

// Both names lead to the same file, so pages cached by write serve the second name too and nothing
// is read again here. It fails when `name` already exists.
QString BenchFiles::link(const QString& existing, const QString& name) const {
    if (::link(QFile::encodeName(path(existing)).constData(),
               QFile::encodeName(path(name)).constData()) != 0) {
        return {};
    }
    return name;
}
