/*
 * Mounts a tmpfs of limited size over a temporary folder and can use up its space on demand. The
 * constructor leaves either mounted_ set or a reason in whyNot_, and the destructor unmounts only
 * in the first case.
 */
#include "support/smallfilesystem.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

SmallFileSystem::SmallFileSystem(long long bytes) {
    if (!folder_.isValid()) {
        whyNot_ = QStringLiteral("no temporary folder to mount on");
        return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (::mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs", MS_NOSUID,
                options.c_str()) != 0) {
        whyNot_ = QStringLiteral("mounting a tmpfs failed: %1")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    mounted_ = true;
}

SmallFileSystem::~SmallFileSystem() {
    // This body runs before folder_ is destroyed, so the mount is gone when the temporary folder
    // is removed. MNT_DETACH lets the unmount succeed even while a file on it is still open.
    if (mounted_)
        ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
}

bool SmallFileSystem::fill() const {
    const QByteArray path = QFile::encodeName(folder_.path() + QStringLiteral("/voll"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::vector<char> block(4096, 'x');
    int error = 0;
    // Blocks while they fit, then single bytes for what is left of the last page.
    for (std::size_t size = block.size(); size > 0; size = size > 1 ? size / 2 : 0) {
        while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
        }
        // The sizes run 4096, 2048 and so on down to 1. A single byte is either written or refused
        // outright, so the errno kept last belongs to a real refusal.
        error = errno;
    }
    ::close(fd);
    return error == ENOSPC;
}
