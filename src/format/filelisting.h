#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

/// One listed file: its name as shown and as the system spells it. A name that is not valid
/// UTF-8 shows with replacement characters but still opens through its bytes.
struct FileListEntry {
    QString displayName;
    QByteArray nativeName;
};

/// The text-graphic files of one folder, as the file list shows them.
///
/// Listed are the regular files (or symbolic links to regular files) whose names end in .dov,
/// .arb, .sty, .kle or .kif in any case, dot-files left out, sorted by name regardless of case.
/// Entries are only looked at, never opened, so a FIFO or a device in the folder cannot block.
class FileListing {
public:
    struct Result {
        std::vector<FileListEntry> entries;
        /// A German message naming the folder when it could not be read (whole or in part).
        std::optional<QString> error;
    };

    /// The process's current folder in the system's encoding, without a trailing "/" unless it
    /// is the root.
    static QByteArray currentFolder();

    static Result list(const QByteArray& nativeFolder);

    /// Whether a file name has one of the five extensions (the case does not matter) and is no
    /// dot-file.
    static bool matchesPattern(const QByteArray& nativeName);

    /// Case-insensitive name order; names equal but for case keep a fixed order by their bytes.
    static bool lessByName(const FileListEntry& a, const FileListEntry& b);
};
