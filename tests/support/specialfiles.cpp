#include "support/specialfiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string describe(const char* what, const QByteArray& path) {
    return std::string(what) + " " + path.toStdString() + ": " + std::strerror(errno);
}

}  // namespace

bool SpecialFiles::makeFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const bool made = ::mkdir(native.constData(), 0755) == 0;
    EXPECT_TRUE(made) << describe("mkdir", native);
    return made;
}

bool SpecialFiles::makeFifo(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const bool made = ::mkfifo(native.constData(), 0644) == 0;
    EXPECT_TRUE(made) << describe("mkfifo", native);
    return made;
}

bool SpecialFiles::makeSocket(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) {
        ADD_FAILURE() << "socket path too long: " << native.toStdString();
        return false;
    }
    std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        ADD_FAILURE() << describe("socket", native);
        return false;
    }
    const bool bound =
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    EXPECT_TRUE(bound) << describe("bind", native);
    ::close(fd);
    return bound;
}

bool SpecialFiles::makeSymlinkLoop(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const bool made = ::symlink(native.constData(), native.constData()) == 0;
    EXPECT_TRUE(made) << describe("symlink", native);
    return made;
}

bool SpecialFiles::makeSymlink(const QString& path, const QString& target) {
    const QByteArray native = QFile::encodeName(path);
    const bool made = ::symlink(QFile::encodeName(target).constData(), native.constData()) == 0;
    EXPECT_TRUE(made) << describe("symlink", native);
    return made;
}
