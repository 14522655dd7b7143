#include "format/filelisting.h"
#include "messages/filemessages.h"
#include "support/fixturefolder.h"
#include "support/hostileentries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/printers.h"

#include <gtest/gtest.h>

#include <cerrno>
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

QByteArray nativePath(const FixtureFolder& folder, const QByteArray& name) {
    return folder.nativePath() + '/' + name;
}

void makeEntry(const FixtureFolder& folder, const QByteArray& name, Entry kind) {
    ASSERT_TRUE(HostileEntry::make(kind, nativePath(folder, name), QByteArray(16, '\0')));
}

class FileListingFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(FileListingFilter, listsOnlyRegularTextGraphicFiles) {
    const FilterCase& c = GetParam();
    if (!HostileEntry::available(c.kind)) {
        GTEST_SKIP() << "no target for " << HostileEntry::name(c.kind);
    }
    FixtureFolder folder;
    makeEntry(folder, c.entryName, c.kind);

    const auto result = FileListing::list(QFile::encodeName(folder.path()));

    ASSERT_TRUE(result) << FileMessages::message(result.error(), folder.path()).toStdString();
    const std::vector<FileListEntry>& entries = result.value();
    if (c.listed) {
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].nativeName, c.entryName);
    } else {
        EXPECT_TRUE(entries.empty()) << "listed: " << entries.front().nativeName.toStdString();
    }
}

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

TEST(FileListing, reportsAMissingFolderByName) {
    FixtureFolder folder;
    const QByteArray missing = nativePath(folder, "fehlt");
    const auto result = FileListing::list(missing);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, FileError::Kind::FolderUnreadable);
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
    QDir::setCurrent(before);
    EXPECT_EQ(QFileInfo(QFile::decodeName(current)).canonicalFilePath(),
              QFileInfo(folder.path()).canonicalFilePath());
}

}  // namespace
