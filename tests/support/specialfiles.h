#pragma once

#include <QByteArray>
#include <QString>

/// Makes the things a folder can hold besides regular files, under names a user could click:
/// a folder, a named pipe, a socket and a symbolic link that points at itself.
///
/// Each takes the path as text or, for names that are not valid UTF-8, as the system's bytes.
class SpecialFiles {
public:
    /// Each returns true when the node now exists at `path`; a failure is also reported to the
    /// running test.
    static bool makeFolder(const QByteArray& nativePath);
    static bool makeFolder(const QString& path);
    /// A named pipe that nobody writes to: opening it to read waits unless told not to.
    static bool makeFifo(const QByteArray& nativePath);
    static bool makeFifo(const QString& path);
    /// A Unix socket bound to `path`; the socket is closed again, the node stays.
    static bool makeSocket(const QByteArray& nativePath);
    static bool makeSocket(const QString& path);
    /// A symbolic link to itself, so that resolving it never ends.
    static bool makeSymlinkLoop(const QByteArray& nativePath);
    static bool makeSymlinkLoop(const QString& path);
    /// A symbolic link at `path` to `target`, which need not exist.
    static bool makeSymlink(const QByteArray& nativePath, const QByteArray& nativeTarget);
    static bool makeSymlink(const QString& path, const QString& target);
    /// A regular file holding `bytes`, replacing what was there.
    static bool writeFile(const QByteArray& nativePath, const QByteArray& bytes);
};
