#pragma once

#include "format/fileerror.h"
#include "format/result.h"

#include <QByteArray>

/// What a path handed to the program names, from the command line or dropped on the window: a
/// folder for the list, or an entry in a folder that the list shows or would not show.
struct OpenTarget {
    enum class Kind {
        /// A folder that can be read.
        Folder,
        /// A regular file of a listed kind that can be read: its folder's list shows it.
        ListedFile,
        /// A file that its folder's list would not show: another extension, a dot-file, or not
        /// a regular file (a folder cannot be that, being a Folder).
        UnlistedFile,
    };

    Kind kind = Kind::Folder;
    /// The folder to list, absolute and without "." or ".." parts, in the system's encoding.
    QByteArray nativeFolder;
    /// For a file: its name in that folder; empty for a folder.
    QByteArray nativeName;
    /// For a file: the st_mode it has (following links), so a caller can say what it is.
    unsigned int mode = 0;

    /// The folder, one "/" unless the folder ends in one, and the name; the folder alone for a
    /// folder.
    QByteArray nativePath() const;

    /// Looks at `nativePath` without blocking: a relative path starts at the process's current
    /// folder, links are followed, and of a file only a listed regular one is opened (and closed
    /// at once) to see that it can be read. A path that does not exist or cannot be read gives
    /// why instead: OpenFailed for a file or a path that leads nowhere, FolderUnreadable for a
    /// folder.
    static Result<OpenTarget, FileError> resolve(const QByteArray& nativePath);

    /// `nativePath` made absolute against `currentFolder` and cleaned of "." and ".." parts
    /// and repeated or trailing "/", byte for byte otherwise.
    static QByteArray absolute(const QByteArray& nativePath, const QByteArray& currentFolder);

    bool operator==(const OpenTarget&) const = default;
};
