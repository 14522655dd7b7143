#include "format/filelisting.h"
#include "messages/filemessages.h"
#include "support/fixturefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/printers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

using testcases::PrintTo;

enum class EntryKind { RegularFile, Folder, Fifo, SelfLink, LinkToRegularFile };

struct FilterCase {
    const char* name;
    QByteArray entryName;
    EntryKind kind;
    bool listed;
};

QByteArray nativePath(const FixtureFolder& folder, const QByteArray& name) {
    return QFile::encodeName(folder.path()) + '/' + name;
}

void writeBytes(const QByteArray& path, const QByteArray& bytes) {
    FILE* file = std::fopen(path.constData(), "wb");
    ASSERT_NE(file, nullptr) << path.constData();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file);
    std::fclose(file);
}

void makeEntry(const FixtureFolder& folder, const QByteArray& name, EntryKind kind) {
    const QByteArray path = nativePath(folder, name);
    switch (kind) {
        case EntryKind::RegularFile:
            writeBytes(path, QByteArray(16, '\0'));
            break;
        case EntryKind::Folder:
            ASSERT_EQ(::mkdir(path.constData(), 0755), 0);
            break;
        case EntryKind::Fifo:
            ASSERT_EQ(::mkfifo(path.constData(), 0644), 0);
            break;
        case EntryKind::SelfLink:
            ASSERT_EQ(::symlink(name.constData(), path.constData()), 0);
            break;
        case EntryKind::LinkToRegularFile:
            writeBytes(nativePath(folder, "ziel.bin"), QByteArray(16, '\0'));
            ASSERT_EQ(::symlink("ziel.bin", path.constData()), 0);
            break;
    }
}

class FileListingFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(FileListingFilter, listsOnlyRegularTextGraphicFiles) {
    const FilterCase& c = GetParam();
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
    // The folder's own clean-up cannot name a file that is not valid UTF-8.
    ::unlink(nativePath(folder, c.entryName).constData());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, FileListingFilter,
    testing::Values(
        FilterCase{"lowerDov", "bild.dov", EntryKind::RegularFile, true},
        FilterCase{"upperArb", "BILD.ARB", EntryKind::RegularFile, true},
        FilterCase{"mixedSty", "Bild.sTy", EntryKind::RegularFile, true},
        FilterCase{"kle", "karte.kle", EntryKind::RegularFile, true},
        FilterCase{"kif", "karte.kif", EntryKind::RegularFile, true},
        FilterCase{"onlyExtension", ".dov", EntryKind::RegularFile, false},
        FilterCase{"dotFile", ".versteckt.dov", EntryKind::RegularFile, false},
        FilterCase{"otherExtension", "notiz.txt", EntryKind::RegularFile, false},
        FilterCase{"longerExtension", "bild.dovx", EntryKind::RegularFile, false},
        FilterCase{"extensionWithoutDot", "bilddov", EntryKind::RegularFile, false},
        FilterCase{"extensionInTheMiddle", "bild.dov.bak", EntryKind::RegularFile, false},
        FilterCase{"folder", "ordner.kif", EntryKind::Folder, false},
        FilterCase{"fifo", "rohr.sty", EntryKind::Fifo, false},
        FilterCase{"symlinkLoop", "schleife.kle", EntryKind::SelfLink, false},
        FilterCase{"linkToRegularFile", "verweis.dov", EntryKind::LinkToRegularFile, true},
        // Latin-1 "ä": not valid UTF-8, listed with its bytes kept.
        FilterCase{"nonUtf8Name", "\xe4rger.dov", EntryKind::RegularFile, true}));

TEST(FileListing, sortsByNameRegardlessOfCase) {
    FixtureFolder folder;
    for (const char* name : {"delta.kif", "Beta.dov", "alpha.ARB", "charlie.sty", "ALPHA2.kle"}) {
        makeEntry(folder, name, EntryKind::RegularFile);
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
