/*
 * Records a folder and its direct entries, with metadata and the content of regular files, so that
 * two snapshots can show whether anything changed. For the folder and then each name in it, take
 * calls entryOf, which reports a failure to the running test and leaves that entry out. Subfolders
 * are recorded but not entered.
 */
#include "support/foldersnapshot.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

bool entryOf(const QByteArray& path, const QByteArray& name, FolderSnapshot::Entry& entry) {
    struct stat info {};
    // lstat describes a symbolic link itself, not its target, so a dangling link is recorded like
    // any other entry.
    if (::lstat(path.constData(), &info) != 0) {
        ADD_FAILURE() << "lstat " << path.toStdString() << ": " << std::strerror(errno);
        return false;
    }
    // Access time is not recorded: reading the content below may change it, and a snapshot could
    // then differ merely because an earlier one was taken.
    entry = {name,
             info.st_mode,
             info.st_ino,
             info.st_nlink,
             info.st_size,
             info.st_mtim.tv_sec,
             info.st_mtim.tv_nsec,
             info.st_ctim.tv_sec,
             info.st_ctim.tv_nsec,
             {}};
    if (S_ISREG(info.st_mode)) {
        // If the entry is swapped after lstat, O_NOFOLLOW refuses a link and O_NONBLOCK keeps a
        // pipe from blocking the open.
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0) {
            ADD_FAILURE() << "open " << path.toStdString() << ": " << std::strerror(errno);
            return false;
        }
        char chunk[65536];
        for (;;) {
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got <= 0) {
                break;
            }
            entry.content.append(chunk, got);
        }
        ::close(fd);
    }
    return true;
}

}  // namespace

FolderSnapshot FolderSnapshot::take(const QByteArray& nativeFolder) {
    FolderSnapshot snapshot;
    Entry self;
    // The folder's own times change when entries are added or removed, so it is recorded too.
    if (entryOf(nativeFolder, QByteArrayLiteral("."), self)) {
        snapshot.entries_.push_back(self);
    }
    DIR* dir = ::opendir(nativeFolder.constData());
    if (dir == nullptr) {
        ADD_FAILURE() << "opendir " << nativeFolder.toStdString() << ": " << std::strerror(errno);
        return snapshot;
    }
    while (const dirent* item = ::readdir(dir)) {
        const QByteArray name(item->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        Entry entry;
        if (entryOf(nativeFolder + '/' + name, name, entry)) {
            snapshot.entries_.push_back(entry);
        }
    }
    ::closedir(dir);
    // readdir promises no order; sorting by name makes unchanged folders give equal sequences.
    std::sort(snapshot.entries_.begin(), snapshot.entries_.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return snapshot;
}

void PrintTo(const FolderSnapshot& snapshot, std::ostream* out) {
    // The mode is printed in octal, and the stream keeps its base, so it is set back to decimal
    // before the next number.
    for (const FolderSnapshot::Entry& e : snapshot.entries()) {
        *out << "\n  " << e.name.toStdString() << " mode " << std::oct << e.mode << std::dec
             << " ino " << e.inode << " links " << e.links << " size " << e.size << " mtime "
             << e.mtimeSec << "." << e.mtimeNsec << " ctime " << e.ctimeSec << "." << e.ctimeNsec
             << " content " << e.content.size() << " bytes";
    }
}
