/*
 * Runs FileListing against real folders on disk and checks which entries come back, in which
 * order, and what is reported when the folder cannot be read. The listing tests fill a fresh
 * FixtureFolder, call list() on its path and compare the native names or display names of the
 * result. Paths are put together as bytes, since a file name need not be valid UTF-8. The larger
 * sorting tests take lessByName as the measure and check each entry against its neighbour, so they
 * hold the listing to that function rather than to a written-out order.
 */
#include "format/filelisting.h"
#include "messages/filemessages.h"
#include "support/fixturefolder.h"
#include "support/hostileentries.h"
#include "support/specialfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/printers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <set>
#include <vector>

namespace {

using testcases::PrintTo;

using Entry = HostileEntry::Kind;

struct FilterCase {
    const char* name;
    QByteArray entryName;
    Entry kind;
    bool listed;
};

// Joins bytes, not QStrings: a name such as "\xe4rger.dov" is not valid UTF-8 and could come back
// changed from a conversion.
QByteArray nativePath(const FixtureFolder& folder, const QByteArray& name) {
    return folder.nativePath() + '/' + name;
}

// Returns void because ASSERT_TRUE needs that in a helper. A failure ends this function and marks
// the test as failed, but the calling test runs on.
void makeEntry(const FixtureFolder& folder, const QByteArray& name, Entry kind) {
    ASSERT_TRUE(HostileEntry::make(kind, nativePath(folder, name), QByteArray(16, '\0')));
}

class FileListingFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(FileListingFilter, listsOnlyRegularTextGraphicFiles) {
    const FilterCase& c = GetParam();
    // Some kinds need a target that the machine may not have; such a case is skipped rather than
    // failed.
    if (!HostileEntry::available(c.kind)) {
        GTEST_SKIP() << "no target for " << HostileEntry::name(c.kind);
    }
    FixtureFolder folder;
    makeEntry(folder, c.entryName, c.kind);

    const auto result = FileListing::list(QFile::encodeName(folder.path()));

    // The text after << is evaluated only when the assertion fails, so error() is asked for only
    // when there is no value. The same holds for entries.front() below, which is reached only when
    // the list is not empty.
    ASSERT_TRUE(result) << FileMessages::message(result.error(), folder.path()).toStdString();
    const std::vector<FileListEntry>& entries = result.value();
    if (c.listed) {
        // Fatal, because the next line reads entries[0].
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].nativeName, c.entryName);
    } else {
        EXPECT_TRUE(entries.empty()) << "listed: " << entries.front().nativeName.toStdString();
    }
}

// A link counts as what it leads to: one to a regular file is listed, while one to a FIFO, to a
// device or to nothing is not. The extension matters only at the very end of the name and in any
// case, and a name starting with a dot stays out even if it ends in ".dov".
INSTANTIATE_TEST_SUITE_P(
    Entries, FileListingFilter,
    testing::Values(FilterCase{"lowerDov", "bild.dov", Entry::RegularFile, true},
                    FilterCase{"upperArb", "BILD.ARB", Entry::RegularFile, true},
                    FilterCase{"mixedSty", "Bild.sTy", Entry::RegularFile, true},
                    FilterCase{"kle", "karte.kle", Entry::RegularFile, true},
                    FilterCase{"kif", "karte.kif", Entry::RegularFile, true},
                    FilterCase{"onlyExtension", ".dov", Entry::RegularFile, false},
                    FilterCase{"dotFile", ".versteckt.dov", Entry::RegularFile, false},
                    FilterCase{"otherExtension", "notiz.txt", Entry::RegularFile, false},
                    FilterCase{"longerExtension", "bild.dovx", Entry::RegularFile, false},
                    FilterCase{"extensionWithoutDot", "bilddov", Entry::RegularFile, false},
                    FilterCase{"extensionInTheMiddle", "bild.dov.bak", Entry::RegularFile, false},
                    FilterCase{"folder", "ordner.kif", Entry::Folder, false},
                    FilterCase{"fifo", "rohr.sty", Entry::Fifo, false},
                    FilterCase{"symlinkLoop", "schleife.kle", Entry::SymlinkLoop, false},
                    FilterCase{"linkToRegularFile", "verweis.dov", Entry::SymlinkToRegularFile,
                               true},
                    FilterCase{"socket", "steckdose.dov", Entry::Socket, false},
                    FilterCase{"danglingSymlink", "verwaist.arb", Entry::DanglingSymlink, false},
                    FilterCase{"linkToFifo", "umweg.sty", Entry::SymlinkToFifo, false},
                    FilterCase{"linkToDevice", "nullen.dov", Entry::SymlinkToDevZero, false},
                    // Only looked at, never read: the process's memory is a regular file to stat.
                    FilterCase{"linkToUnreadableRegularFile", "speicher.kif",
                               Entry::SymlinkToProcessMemory, true},
                    // Latin-1 "ä": not valid UTF-8, listed with its bytes kept.
                    FilterCase{"nonUtf8Name", "\xe4rger.dov", Entry::RegularFile, true}));

TEST(FileListing, sortsByNameRegardlessOfCase) {
    FixtureFolder folder;
    // Created out of order. By plain byte values "ALPHA2.kle" and "Beta.dov" would come before
    // "alpha.ARB"; without regard to case "alpha.ARB" comes first, as '.' (0x2E) is less than '2'
    // (0x32).
    for (const char* name : {"delta.kif", "Beta.dov", "alpha.ARB", "charlie.sty", "ALPHA2.kle"}) {
        makeEntry(folder, name, Entry::RegularFile);
    }
    const auto result = FileListing::list(QFile::encodeName(folder.path()));
    ASSERT_TRUE(result);
    std::vector<QString> names;
    for (const FileListEntry& entry : result.value()) {
        names.push_back(entry.displayName);
    }
    EXPECT_EQ(names, (std::vector<QString>{"alpha.ARB", "ALPHA2.kle", "Beta.dov", "charlie.sty",
                                           "delta.kif"}));
}

// The listing sorts plain ASCII names by a quicker rule of its own; the order must be
// lessByName's all the same, also next to names that are not ASCII, that differ only in case,
// share long beginnings, or fold to ASCII letters (KELVIN SIGN to k, LONG S to s).
TEST(FileListing, sortsAsLessByNameWhateverTheNames) {
    FixtureFolder folder;
    // Pairs such as "a.dov" and "A.dov" are two files only on a file system that tells case apart.
    QList<QByteArray> names = {
        "a.dov", "A.dov", "ab.dov", "AB.dov", "aB.dov", "a b.dov", "a_b.dov", "a[b.dov",
        "\xc3\x84pfel.dov", "\xc3\xa4pfel.dov", "\xc4pfel.dov", "\xe2\x84\xaa.dov", "k.dov",
        "K.dov", "\xc5\xbf.dov", "s.dov", "S.dov", "\xc3\x9f.dov", "1.dov", "10.dov", "9.dov",
        "gleicher-anfang-bis-hier-A.dov", "GLEICHER-ANFANG-BIS-HIER-a.dov",
        "gleicher-anfang-bis-hier-a.dov", "gleicher-anfang-bis-hier.dov", "gleicher-anfang.dov",
        "\xc3\x89mile.dov", "emile.dov", "Emile.dov", "z.dov", "Z.kif", "~.arb", "@.sty",
        // One name a prefix of another but for case.
        "a.dov.dov", "A.DOV.dov", "gleicher-anfang-bis-hier-A.dov.dov"};
    // And random ASCII names in random case, many sharing their first 16 letters.
    std::uint32_t seed = 7;
    // The fixed seed and the wrapping 32-bit arithmetic give the same names on every run, so a
    // failure can be repeated.
    for (int i = 0; i < 300; ++i) {
        QByteArray name = i % 3 == 0 ? "sechzehn-zeichen" : "";
        // The top four bits give 0 to 15, hence 1 to 16 letters. The first step from seed 7 gives
        // 3429651764, whose top bits are 12, so the first name gets 13 letters after its prefix.
        const int length = 1 + static_cast<int>((seed = seed * 1103515245u + 12345u) >> 28);
        for (int c = 0; c < length; ++c) {
            seed = seed * 1103515245u + 12345u;
            // Only the letters a to f occur, which makes shared beginnings and names differing
            // only in case likely. The low bits of such a generator repeat in short cycles, so
            // letter and case come from higher ones.
            const char letter = static_cast<char>('a' + (seed >> 16) % 6);
            name += (seed >> 24) % 2 != 0 ? static_cast<char>(letter - 'a' + 'A') : letter;
        }
        names << name + ".dov";
    }
    for (const QByteArray& name : names) {
        SpecialFiles::writeFile(nativePath(folder, name), QByteArray(16, '\0'));
    }
    const auto result = FileListing::list(QFile::encodeName(folder.path()));
    ASSERT_TRUE(result);
    const std::vector<FileListEntry>& entries = result.value();
    // A random name that comes up twice is one file, so the 36 fixed and 300 random names may give
    // fewer than 336 entries.
    EXPECT_GT(entries.size(), 300u);
    for (std::size_t i = 1; i < entries.size(); ++i) {
        // The order has to be strict: if lessByName held "a.dov" and "A.dov" to be equal, neither
        // would come before the other and the pair would fail here.
        EXPECT_TRUE(FileListing::lessByName(entries[i - 1], entries[i]))
            << entries[i - 1].nativeName.toStdString() << " before "
            << entries[i].nativeName.toStdString();
    }
}

// A large folder is read in parts at once (on ext2/3/4, by ranges of its name hashes): every
// entry must come once, none lost at a part's edge, and in lessByName's order.
TEST(FileListing, listsALargeFolderWholeAndOnce) {
    FixtureFolder folder;
    std::set<QByteArray> expected;
    for (int i = 0; i < 40000; ++i) {
        const QByteArray number = QByteArray::number(i);
        // Mixes long and short names, both cases and two extensions: 7 gives
        // "Bild-eines-grossen-Ordners-7.KIF", 8 gives "bild-8.dov".
        const QByteArray name = (i % 2 != 0 ? "Bild-eines-grossen-Ordners-" : "bild-") + number +
                                (i % 7 == 0 ? ".KIF" : ".dov");
        // The files stay empty, and they are expected in the listing all the same. Each descriptor
        // is closed at once, otherwise 40000 of them would run into the process's limit.
        const int fd =
            ::open(nativePath(folder, name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << name.toStdString();
        ::close(fd);
        expected.insert(name);
        // These 2000 text files are left out of the expected set, so listing one of them fails the
        // comparison.
        if (i % 20 == 0) {
            const QByteArray other = "notiz-" + number + ".txt";
            const int otherFd =
                ::open(nativePath(folder, other).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(otherFd, 0);
            ::close(otherFd);
        }
    }
    // Some 1.5 MiB of folder on ext4: large enough to be read in parts.

    const auto result = FileListing::list(folder.nativePath());

    ASSERT_TRUE(result);
    const std::vector<FileListEntry>& entries = result.value();
    std::set<QByteArray> listed;
    for (const FileListEntry& entry : entries) {
        // insert() reports false for a name already in the set. This check is needed beside the
        // comparison below, because a set alone would hide an entry listed twice.
        EXPECT_TRUE(listed.insert(entry.nativeName).second)
            << "twice: " << entry.nativeName.toStdString();
    }
    EXPECT_EQ(listed, expected);
    for (std::size_t i = 1; i < entries.size(); ++i) {
        // Fatal, so that a wrong order stops at the first bad pair instead of reporting thousands.
        ASSERT_TRUE(FileListing::lessByName(entries[i - 1], entries[i]))
            << entries[i - 1].nativeName.toStdString() << " before "
            << entries[i].nativeName.toStdString();
    }
}

TEST(FileListing, reportsAMissingFolderByName) {
    FixtureFolder folder;
    const QByteArray missing = nativePath(folder, "fehlt");
    const auto result = FileListing::list(missing);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, FileError::Kind::FolderUnreadable);
    // The system's own error number has to come through along with the kind.
    EXPECT_EQ(result.error().systemError, ENOENT);
    const QString message = FileMessages::message(result.error(), missing);
    EXPECT_TRUE(message.contains(QFile::decodeName(missing))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("nicht vorhanden"))) << message.toStdString();
}

TEST(FileListing, currentFolderIsTheProcessFolder) {
    FixtureFolder folder;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const QByteArray current = FileListing::currentFolder();
    // The current folder belongs to the whole process, so it is put back before the check and
    // before the fixture folder goes out of scope.
    QDir::setCurrent(before);
    // Both sides are resolved to canonical paths, since the system may report the folder with
    // links resolved while the fixture's path still runs through one.
    EXPECT_EQ(QFileInfo(QFile::decodeName(current)).canonicalFilePath(),
              QFileInfo(folder.path()).canonicalFilePath());
}

}  // namespace
