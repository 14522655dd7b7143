/*
 * Puts one entry of a chosen kind into a folder, and can later alter a regular file under its
 * name. make hands the work to SpecialFiles and, where a link needs a target beside it, creates
 * that target first. change expects an existing regular file and calls make again when a folder or
 * pipe takes the file's place. make answers with a bool, while change reports through GoogleTest
 * alone.
 */
#include "support/hostileentries.h"

#include "support/graphicbytes.h"
#include "support/specialfiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kDevZero[] = "/dev/zero";
constexpr char kProcessMemory[] = "/proc/self/mem";

/// The name of the second entry that a link leads to, beside the link.
QByteArray targetOf(const QByteArray& nativePath) {
    // The suffix follows the extension: "a.sty" leads to "a.sty-ziel".
    return nativePath + "-ziel";
}

bool absent(const QByteArray& nativePath) {
    // Nothing there, not even a dangling link; a name too long to look up is absent too.
    struct stat info {};
    // Every lstat error counts as absent, so a folder on the way that may not be searched gives
    // true as well.
    return ::lstat(nativePath.constData(), &info) != 0;
}

}  // namespace

namespace HostileEntry {

const char* name(Kind kind) {
    // Without a default label a compiler can warn when a new kind has no name here; the "?" below
    // serves values outside the enumeration.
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

// make does not ask this itself, so a caller checks first for the kinds that point at system
// paths.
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
            // Nothing is removed here: the path must be free already. EXPECT_TRUE is used because
            // the ASSERT macros need a function that returns void.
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
            // The target is not created, so the link dangles only while the folder holds no entry
            // with the "-ziel" name.
            return SpecialFiles::makeSymlink(nativePath, targetOf(nativePath));
        case Kind::SymlinkToRegularFile:
            // The target comes first, and && skips the link when the target could not be made.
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

// The ASSERT macros return from this function only, so a test goes on after a failure unless it
// checks for one.
void change(Change change, const QByteArray& nativePath) {
    // Used by the two QFile cases alone, which therefore need a name that survives decoding and
    // encoding again. The other cases work on the raw bytes.
    const QString path = QFile::decodeName(nativePath);
    switch (change) {
        case Change::None:
            return;
        case Change::Deleted:
            ASSERT_EQ(::unlink(nativePath.constData()), 0);
            return;
        case Change::ReplacedByFolder:
            // The name has to be free before the folder can be made; a reader that already has the
            // file open keeps the old one.
            ASSERT_EQ(::unlink(nativePath.constData()), 0);
            ASSERT_TRUE(make(Kind::Folder, nativePath));
            return;
        case Change::ReplacedByFifo:
            ASSERT_EQ(::unlink(nativePath.constData()), 0);
            ASSERT_TRUE(make(Kind::Fifo, nativePath));
            return;
        case Change::TruncatedToNothing:
            ASSERT_EQ(::truncate(nativePath.constData(), 0), 0);
            return;
        case Change::TruncatedToHeader:
            // truncate would lengthen a shorter file with zeros, so the file must hold at least 16
            // bytes to be cut, and 24 for the case below.
            ASSERT_EQ(::truncate(nativePath.constData(), 16), 0);
            return;
        case Change::TruncatedInsideData:
            ASSERT_EQ(::truncate(nativePath.constData(), 24), 0);
            return;
        case Change::Grown: {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::Append));
            // Appends 112 bytes; position 96 is the first byte of the seventh record, and 0x80
            // sets its highest bit.
            ASSERT_EQ(file.write(GraphicBytes::data(7 * 16, {{6 * 16, 0x80}})), 7 * 16);
            return;
        }
        case Change::HeaderRewritten: {
            QFile file(path);
            // ReadWrite keeps what the file holds, where WriteOnly alone would empty it. The 16
            // bytes written replace the header, and the data after it stays.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_EQ(file.write(GraphicBytes::header(0, 'H', "NEU")), 16);
            return;
        }
    }
}

}  // namespace HostileEntry
