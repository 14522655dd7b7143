#include "readbaseline.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

// Looks at eight bytes at a time from the end, the way a tuned search for it would.
std::int64_t lastNonZero(const unsigned char* data, std::int64_t length) {
    std::int64_t end = length;
    while (end % 8 != 0) {
        if (data[end - 1] != 0) {
            return end - 1;
        }
        --end;
    }
    while (end >= 32) {
        std::uint64_t words[4];
        std::memcpy(words, data + end - 32, 32);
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

}  // namespace

std::int64_t ReadBaseline::lastNonZeroByte(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    // One buffer for every call: the baseline is the reading, not the allocating.
    static std::vector<unsigned char> block(1 << 20);
    std::int64_t offset = 0;
    std::int64_t last = -1;
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got <= 0) {
            break;
        }
        const std::int64_t inBlock = lastNonZero(block.data(), got);
        if (inBlock >= 0) {
            last = offset + inBlock;
        }
        offset += got;
    }
    ::close(fd);
    return last;
}
