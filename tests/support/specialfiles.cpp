/*
 * Creates file system nodes with direct system calls, reporting each failure to the running test
 * as well as returning false. The overloads taking text encode it with QFile::encodeName and hand
 * it to the byte versions, where the work is done. Existing names are refused by all of the calls
 * except writeFile, which truncates and refills a regular file.
 */
#include "support/specialfiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Reads errno at the moment it is called, so it has to follow the failed call before another
// system call can overwrite it.
std::string describe(const char* what, const QByteArray& path) {
    return std::string(what) + " " + path.toStdString() + ": " + std::strerror(errno);
}

}  // namespace

bool SpecialFiles::makeFolder(const QByteArray& nativePath) {
    const bool made = ::mkdir(nativePath.constData(), 0755) == 0;
    // The streamed text is evaluated only when the expectation fails, so describe sees the errno
    // of a failed call.
    EXPECT_TRUE(made) << describe("mkdir", nativePath);
    return made;
}

bool SpecialFiles::makeFolder(const QString& path) {
    return makeFolder(QFile::encodeName(path));
}

bool SpecialFiles::makeFifo(const QByteArray& nativePath) {
    const bool made = ::mkfifo(nativePath.constData(), 0644) == 0;
    EXPECT_TRUE(made) << describe("mkfifo", nativePath);
    return made;
}

bool SpecialFiles::makeFifo(const QString& path) {
    return makeFifo(QFile::encodeName(path));
}

bool SpecialFiles::makeSocket(const QByteArray& nativePath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An equal length is refused too, as the zeroed address must keep one byte for the terminating
    // NUL. With the 108 bytes of Linux, a path of 107 fits and one of 108 does not.
    if (nativePath.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) {
        ADD_FAILURE() << "socket path too long: " << nativePath.toStdString();
        return false;
    }
    std::memcpy(address.sun_path, nativePath.constData(),
                static_cast<std::size_t>(nativePath.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        ADD_FAILURE() << describe("socket", nativePath);
        return false;
    }
    // bind is what creates the node in the folder. Closing the descriptor does not unlink it, so
    // the node outlives this function.
    const bool bound =
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    EXPECT_TRUE(bound) << describe("bind", nativePath);
    ::close(fd);
    return bound;
}

bool SpecialFiles::makeSocket(const QString& path) {
    return makeSocket(QFile::encodeName(path));
}

bool SpecialFiles::makeSymlinkLoop(const QByteArray& nativePath) {
    // symlink stores its target as plain text without resolving it, so a link can name itself
    // before it exists.
    return makeSymlink(nativePath, nativePath);
}

bool SpecialFiles::makeSymlinkLoop(const QString& path) {
    return makeSymlinkLoop(QFile::encodeName(path));
}

bool SpecialFiles::makeSymlink(const QByteArray& nativePath, const QByteArray& nativeTarget) {
    // The system call takes the target first, the reverse of this function's order. A relative
    // target is later resolved from the link's own folder.
    const bool made = ::symlink(nativeTarget.constData(), nativePath.constData()) == 0;
    EXPECT_TRUE(made) << describe("symlink", nativePath);
    return made;
}

bool SpecialFiles::makeSymlink(const QString& path, const QString& target) {
    return makeSymlink(QFile::encodeName(path), QFile::encodeName(target));
}

bool SpecialFiles::writeFile(const QByteArray& nativePath, const QByteArray& bytes) {
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        ADD_FAILURE() << describe("open", nativePath);
        return false;
    }
    const auto size = static_cast<std::size_t>(bytes.size());
    // One call has to take everything: a short write counts as failure, and the part already
    // written stays in the file.
    const bool written = ::write(fd, bytes.constData(), size) == static_cast<ssize_t>(size);
    EXPECT_TRUE(written) << describe("write", nativePath);
    ::close(fd);
    return written;
}
