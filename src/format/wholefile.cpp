/*
 * Reads a regular file of bounded size into memory in 64 KiB steps. The size from fstat serves for
 * an early refusal and for the reservation, while the loop measures what really arrives, so a file
 * that grows meanwhile still meets the limit. Failures leave as a Problem built by one of the two
 * helpers.
 */
#include "format/wholefile.h"

#include "format/pagebuffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

/// Closes the file on every way out.
struct OpenFile {
    int fd;
    ~OpenFile() { ::close(fd); }
};

WholeFile::Problem fileProblem(FileError error) {
    WholeFile::Problem problem;
    problem.file = error;
    return problem;
}

WholeFile::Problem tooLarge(bool beforeReading) {
    WholeFile::Problem problem;
    problem.kind = WholeFile::Problem::Kind::TooLarge;
    problem.beforeReading = beforeReading;
    return problem;
}

}  // namespace

namespace WholeFile {

Result<QByteArray, Problem> read(const QByteArray& nativePath, std::int64_t limit) {
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return fileProblem(FileError::fromErrno(FileError::Kind::OpenFailed, errno));
    }
    // From here on each return closes the descriptor; a failed open has already returned, so close
    // never gets a negative one.
    const OpenFile open{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return fileProblem(FileError::notRegular(info.st_mode));
    }
    if (info.st_size > limit) {
        return tooLarge(true);
    }
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(info.st_size));
    // Page-aligned: the system copies into such a buffer at full speed.
    PageBuffer buffer(64 << 10);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // errno is read while the result is built, before the destructor's close can change
            // it.
            return fileProblem(FileError::fromErrno(FileError::Kind::ReadFailed, errno));
        }
        if (n == 0) {
            return bytes;
        }
        bytes.append(reinterpret_cast<const char*>(buffer.data()), n);
        // Checked after appending: exactly `limit` bytes pass, and the excess held is at most one
        // buffer.
        if (bytes.size() > limit) {
            return tooLarge(false);
        }
    }
}

}  // namespace WholeFile
