/*
 * A snapshot is built in take, first by probing for the lowest free number, then by reading the
 * links in /proc/self/fd; describe puts both into one line.
 */
#include "oracle/opendescriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

OpenDescriptors OpenDescriptors::take() {
    OpenDescriptors taken;
    // Opening takes the lowest number that is free.
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe >= 0) {
        ::close(probe);
    }
    // Stays −1 if the open failed. The probe is already closed, so the listing may reuse its
    // number.
    taken.lowestFree_ = probe;

    DIR* listing = ::opendir("/proc/self/fd");
    if (listing == nullptr) {
        return taken;
    }
    taken.fromProc_ = true;
    const int own = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        const int fd = std::atoi(entry->d_name);
        if (fd == own) {
            continue;
        }
        char target[4096];
        // readlinkat writes no terminating zero, so the length it returns bounds the text.
        const ssize_t length = ::readlinkat(own, entry->d_name, target, sizeof target - 1);
        const QByteArray pointsAt = length < 0 ? QByteArray("?") : QByteArray(target, length);
        taken.list_ << QStringLiteral("%1 -> %2").arg(fd).arg(QString::fromLocal8Bit(pointsAt));
    }
    ::closedir(listing);
    // Text order, which puts 10 before 3, but the same for equal sets.
    taken.list_.sort();
    return taken;
}

QString OpenDescriptors::describe() const {
    return QStringLiteral("lowest free %1; %2")
        .arg(lowestFree_)
        .arg(fromProc_ ? list_.join(QStringLiteral(", ")) : QStringLiteral("no /proc/self/fd"));
}
