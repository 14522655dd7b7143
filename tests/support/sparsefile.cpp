/*
 * Builds files with chosen stretches of data and holes through one descriptor held for the
 * object's life. Writing goes by absolute offset, so pieces may be laid down in any order, and
 * writeZeros passes its blocks through write. dataBytes works on a path with a descriptor of its
 * own and can check the layout independently.
 */
#include "support/sparsefile.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

SparseFile::SparseFile(const QString& path, Opening opening)
    : fd_(::open(
          QFile::encodeName(path).constData(),
          opening == Opening::New ? O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC : O_RDWR | O_CLOEXEC,
          0644)) {
    // A constructor cannot use ASSERT, which returns from its function, so the test goes on and
    // isOpen() tells whether the file can be used.
    EXPECT_GE(fd_, 0) << path.toStdString() << ": " << std::strerror(errno);
}

SparseFile::~SparseFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool SparseFile::write(std::int64_t offset, const QByteArray& bytes) {
    qsizetype done = 0;
    // pwrite may take fewer bytes than offered, so the rest is offered again at the advanced
    // offset. Empty input succeeds without a call and does not lengthen the file.
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.constData() + done,
                                   static_cast<std::size_t>(bytes.size() - done), offset + done);
        if (n <= 0) {
            ADD_FAILURE() << "pwrite at " << offset + done << ": " << std::strerror(errno);
            return false;
        }
        done += n;
    }
    return true;
}

bool SparseFile::writeZeros(std::int64_t offset, std::int64_t count) {
    const QByteArray block(1 << 20, '\0');
    while (count > 0) {
        // The last block is cut to what remains: 13 MiB + 5 bytes become thirteen full blocks and
        // one of 5 bytes.
        const auto length = static_cast<qsizetype>(std::min<std::int64_t>(count, block.size()));
        if (!write(offset, block.left(length))) {
            return false;
        }
        offset += length;
        count -= length;
    }
    return true;
}

bool SparseFile::resize(std::int64_t size) {
    if (::ftruncate(fd_, size) != 0) {
        ADD_FAILURE() << "ftruncate to " << size << ": " << std::strerror(errno);
        return false;
    }
    return true;
}

bool SparseFile::punchHole(std::int64_t offset, std::int64_t count) {
    // Linux accepts FALLOC_FL_PUNCH_HOLE only together with FALLOC_FL_KEEP_SIZE.
    return ::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, offset, count) == 0;
}

std::int64_t SparseFile::dataBytes(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    std::int64_t total = 0;
    off_t at = 0;
    for (;;) {
        const off_t data = ::lseek(fd, at, SEEK_DATA);
        if (data < 0) {
            // ENXIO means that no data lies at or after this offset, which is the normal end and
            // keeps the total; an empty file thus gives 0.
            if (errno != ENXIO) {
                total = -1;
            }
            break;
        }
        // The end of the file counts as a hole, so data reaching it is still closed off. Data at 0
        // to 4096 and 65536 to 69632 adds up to 8192.
        const off_t hole = ::lseek(fd, data, SEEK_HOLE);
        if (hole < 0) {
            total = -1;
            break;
        }
        total += hole - data;
        at = hole;
    }
    ::close(fd);
    return total;
}
