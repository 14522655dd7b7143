#pragma once

#include <QByteArray>

#include <cstdint>

/// What a folder's own entry says of its last change, taken just before the folder is read: a
/// later look that finds the stamp still holding knows that no entry came or went since, so the
/// listing read after the stamp is still the folder's and need not be read again.
struct FolderStamp {
    bool known = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;
    /// When the stamp was taken, by the clock the file system stamps changes with.
    std::int64_t takenSeconds = 0;
    std::int64_t takenNanoseconds = 0;

    /// The stamp of `nativeFolder` now; not known where the folder cannot be looked at.
    static FolderStamp of(const QByteArray& nativeFolder);

    /// Whether `nativeFolder` is the same folder, changed last when this stamp says, and that
    /// change at least a second older than the stamp: the file system's clock moves in steps of
    /// a few milliseconds, so an entry made in the same step as the stamp would leave the time
    /// as it was; a change that old cannot be mistaken for one made after the stamp.
    bool stillHolds(const QByteArray& nativeFolder) const;
};
