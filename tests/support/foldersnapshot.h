#pragma once

#include <QByteArray>

#include <cstdint>
#include <ostream>
#include <vector>

/// What a folder holds as far as a program could change it: the folder itself and each entry
/// as lstat sees it, with the bytes of every regular file. Names are kept as the system spells
/// them, so names that are not valid UTF-8 are compared too. The access time is left out, since
/// reading may move it.
class FolderSnapshot {
public:
    struct Entry {
        /// "." for the folder itself.
        QByteArray name;
        unsigned int mode = 0;
        std::uint64_t inode = 0;
        std::uint64_t links = 0;
        std::int64_t size = 0;
        std::int64_t mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
        QByteArray content;

        bool operator==(const Entry&) const = default;
    };

    /// Entries sorted by name; a failure to look at one is reported to the running test.
    static FolderSnapshot take(const QByteArray& nativeFolder);

    const std::vector<Entry>& entries() const { return entries_; }
    bool operator==(const FolderSnapshot&) const = default;

private:
    std::vector<Entry> entries_;
};

void PrintTo(const FolderSnapshot& snapshot, std::ostream* out);
