#pragma once

#include "format/fileerror.h"
#include "format/result.h"

#include <QByteArray>
#include <QString>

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
/// Entries are only looked at, never opened, so a FIFO or a device in the folder cannot block;
/// the folder is read once, and an entry is asked for its type only where the folder does not
/// tell it (and for symbolic links), so a folder of any size lists in one pass.
namespace FileListing {

/// The process's current folder in the system's encoding, without a trailing "/" unless it is
/// the root.
QByteArray currentFolder();

/// The entries, sorted; or why the folder could not be read (FolderUnreadable).
Result<std::vector<FileListEntry>, FileError> list(const QByteArray& nativeFolder);

/// Whether a file name has one of the five extensions (the case does not matter) and is no
/// dot-file.
bool matchesPattern(const QByteArray& nativeName);

/// Case-insensitive name order; names equal but for case keep a fixed order by their bytes.
bool lessByName(const FileListEntry& a, const FileListEntry& b);

}  // namespace FileListing
