/*
 * Holds one temporary folder and writes inputs into it with plain POSIX calls; the first
 * forProcess call makes the folder, later calls reuse it.
 */
#include "fuzz/scratchfolder.h"

#include "fuzz/fuzzcheck.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

ScratchFolder::ScratchFolder() : dir_(QDir::tempPath() + QStringLiteral("/bb-fuzz-XXXXXX")) {
    FUZZ_CHECK(dir_.isValid(), dir_.errorString().toStdString());
    path_ = dir_.path();
}

ScratchFolder& ScratchFolder::forProcess() {
    static ScratchFolder folder;
    return folder;
}

QByteArray ScratchFolder::write(const QString& name, const std::uint8_t* data, std::size_t size) {
    const QByteArray nativePath = QFile::encodeName(path_ + QLatin1Char('/') + name);
    // O_TRUNC drops the earlier content, so 3 bytes written after 10 leave a file of 3.
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FUZZ_CHECK(fd >= 0, nativePath.toStdString() + ": " + std::strerror(errno));
    std::size_t written = 0;
    while (written < size) {
        const ssize_t got = ::write(fd, data + written, size - written);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A return of 0 fails the check too, as the loop would otherwise repeat without progress.
        FUZZ_CHECK(got > 0, nativePath.toStdString() + ": " + std::strerror(errno));
        written += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return nativePath;
}
