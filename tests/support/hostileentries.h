#pragma once

#include <QByteArray>
#include <QString>

#include <array>

/// The kinds of entry a folder can hold under a name the viewer lists or a user clicks, from
/// the plain regular file to those that must never be read or waited on, and one maker for
/// them all. The tests of the listing, the reader, the preview, the prints and the window
/// share this one table.
namespace HostileEntry {

enum class Kind {
    /// Nothing at the path.
    Absent,
    /// A regular file holding the content.
    RegularFile,
    Folder,
    /// A named pipe without a writer: opening it to read waits unless told not to.
    Fifo,
    /// A Unix socket's node.
    Socket,
    /// A symbolic link to itself: resolving it never ends.
    SymlinkLoop,
    /// A symbolic link to a name beside it that does not exist.
    DanglingSymlink,
    /// A symbolic link to a regular file beside it that holds the content.
    SymlinkToRegularFile,
    /// A symbolic link to a named pipe beside it.
    SymlinkToFifo,
    /// A symbolic link to /dev/zero, a device that would never end if it were read.
    SymlinkToDevZero,
    /// A symbolic link to /proc/self/mem: a regular file to fstat whose first read fails,
    /// since nothing is mapped at address 0.
    SymlinkToProcessMemory,
};

inline constexpr std::array<Kind, 11> kAllKinds = {Kind::Absent,
                                                   Kind::RegularFile,
                                                   Kind::Folder,
                                                   Kind::Fifo,
                                                   Kind::Socket,
                                                   Kind::SymlinkLoop,
                                                   Kind::DanglingSymlink,
                                                   Kind::SymlinkToRegularFile,
                                                   Kind::SymlinkToFifo,
                                                   Kind::SymlinkToDevZero,
                                                   Kind::SymlinkToProcessMemory};

/// A name for test output, e.g. "symlinkToFifo".
const char* name(Kind kind);

/// False where the system lacks what the entry points at (/dev/zero, /proc/self/mem).
bool available(Kind kind);

/// Whether the entry leads to a regular file, as the file list sees it.
bool leadsToRegularFile(Kind kind);

/// Makes the entry at `nativePath` (the system's bytes, so names that are not valid UTF-8 work
/// too). `content` is what a regular file, or the one a link leads to, holds. An entry that
/// needs a second one (the target of a link) puts it beside the first, named after it with a
/// suffix that no listed extension ends in. Returns true when the entry is as asked; a
/// failure is also reported to the running test.
bool make(Kind kind, const QByteArray& nativePath, const QByteArray& content = {});
bool make(Kind kind, const QString& path, const QByteArray& content = {});

/// What can become of a listed file between the moment the list shows it and the click or the
/// print that opens it.
enum class Change {
    None,
    Deleted,
    ReplacedByFolder,
    /// Deleted, and a named pipe made under its name.
    ReplacedByFifo,
    TruncatedToNothing,
    /// Cut to its 16-byte header.
    TruncatedToHeader,
    /// Cut to 24 bytes: the header and half a data record.
    TruncatedInsideData,
    /// Seven data records appended, the last of them inking its first dot.
    Grown,
    /// Its header overwritten with rowBytes 0 and the title "NEU".
    HeaderRewritten,
};

/// Applies `change` to the regular file at `nativePath`; a failure is reported to the running
/// test.
void change(Change change, const QByteArray& nativePath);

}  // namespace HostileEntry
