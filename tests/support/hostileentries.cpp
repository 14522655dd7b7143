#include "support/hostileentries.h"

#include "support/specialfiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

constexpr char kDevZero[] = "/dev/zero";
constexpr char kProcessMemory[] = "/proc/self/mem";

/// The name of the second entry that a link leads to, beside the link.
QByteArray targetOf(const QByteArray& nativePath) {
    return nativePath + "-ziel";
}

bool absent(const QByteArray& nativePath) {
    // Nothing there, not even a dangling link; a name too long to look up is absent too.
    struct stat info {};
    return ::lstat(nativePath.constData(), &info) != 0;
}

}  // namespace

namespace HostileEntry {

const char* name(Kind kind) {
    switch (kind) {
        case Kind::Absent:
            return "absent";
        case Kind::RegularFile:
            return "regularFile";
        case Kind::Folder:
            return "folder";
        case Kind::Fifo:
            return "fifo";
        case Kind::Socket:
            return "socket";
        case Kind::SymlinkLoop:
            return "symlinkLoop";
        case Kind::DanglingSymlink:
            return "danglingSymlink";
        case Kind::SymlinkToRegularFile:
            return "symlinkToRegularFile";
        case Kind::SymlinkToFifo:
            return "symlinkToFifo";
        case Kind::SymlinkToDevZero:
            return "symlinkToDevZero";
        case Kind::SymlinkToProcessMemory:
            return "symlinkToProcessMemory";
    }
    return "?";
}

bool available(Kind kind) {
    switch (kind) {
        case Kind::SymlinkToDevZero:
            return QFile::exists(QLatin1String(kDevZero));
        case Kind::SymlinkToProcessMemory:
            return QFile::exists(QLatin1String(kProcessMemory));
        default:
            return true;
    }
}

bool leadsToRegularFile(Kind kind) {
    // /proc/self/mem is a regular file to stat, though not to read.
    return kind == Kind::RegularFile || kind == Kind::SymlinkToRegularFile ||
           kind == Kind::SymlinkToProcessMemory;
}

bool make(Kind kind, const QByteArray& nativePath, const QByteArray& content) {
    switch (kind) {
        case Kind::Absent: {
            const bool nothing = absent(nativePath);
            EXPECT_TRUE(nothing) << nativePath.toStdString() << " exists";
            return nothing;
        }
        case Kind::RegularFile:
            return SpecialFiles::writeFile(nativePath, content);
        case Kind::Folder:
            return SpecialFiles::makeFolder(nativePath);
        case Kind::Fifo:
            return SpecialFiles::makeFifo(nativePath);
        case Kind::Socket:
            return SpecialFiles::makeSocket(nativePath);
        case Kind::SymlinkLoop:
            return SpecialFiles::makeSymlinkLoop(nativePath);
        case Kind::DanglingSymlink:
            return SpecialFiles::makeSymlink(nativePath, targetOf(nativePath));
        case Kind::SymlinkToRegularFile:
            return SpecialFiles::writeFile(targetOf(nativePath), content) &&
                   SpecialFiles::makeSymlink(nativePath, targetOf(nativePath));
        case Kind::SymlinkToFifo:
            return SpecialFiles::makeFifo(targetOf(nativePath)) &&
                   SpecialFiles::makeSymlink(nativePath, targetOf(nativePath));
        case Kind::SymlinkToDevZero:
            return SpecialFiles::makeSymlink(nativePath, kDevZero);
        case Kind::SymlinkToProcessMemory:
            return SpecialFiles::makeSymlink(nativePath, kProcessMemory);
    }
    return false;
}

bool make(Kind kind, const QString& path, const QByteArray& content) {
    return make(kind, QFile::encodeName(path), content);
}

}  // namespace HostileEntry
