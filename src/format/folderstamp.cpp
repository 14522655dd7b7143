/*
 * Records a folder's identity and modification time next to the current clock time, and later
 * decides whether that record still vouches for the folder by taking a second one and comparing
 * them.
 */
#include "format/folderstamp.h"

#include <sys/stat.h>
#include <time.h>

FolderStamp FolderStamp::of(const QByteArray& nativeFolder) {
    FolderStamp stamp;
    timespec now{};
    struct stat info {};
    // The clock is read before the folder, so a change slipping in between is too recent for the
    // age test in stillHolds.
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0 ||
        ::stat(nativeFolder.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return stamp;
    }
    stamp.known = true;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.changedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    stamp.changedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    stamp.takenSeconds = static_cast<std::int64_t>(now.tv_sec);
    stamp.takenNanoseconds = static_cast<std::int64_t>(now.tv_nsec);
    return stamp;
}

bool FolderStamp::stillHolds(const QByteArray& nativeFolder) const {
    if (!known) {
        return false;
    }
    // Changed at 10 s 500 ns, a stamp taken at 11 s 500 ns passes; one taken at 11 s 499 ns does
    // not.
    const bool oldEnough =
        changedSeconds + 1 < takenSeconds ||
        (changedSeconds + 1 == takenSeconds && changedNanoseconds <= takenNanoseconds);
    if (!oldEnough) {
        return false;
    }
    const FolderStamp now = of(nativeFolder);
    return now.known && now.device == device && now.inode == inode &&
           now.changedSeconds == changedSeconds && now.changedNanoseconds == changedNanoseconds;
}
