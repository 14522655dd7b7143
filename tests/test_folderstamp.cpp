// A folder's stamp says whether any entry came or went since a listing began, without reading
// the folder again.

#include "format/folderstamp.h"
#include "support/fixturefolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

/// Sets the folder's time of change an hour back, as a folder not touched for a while has it.
void ageFolder(const QByteArray& nativeFolder) {
    struct stat info {};
    ASSERT_EQ(::stat(nativeFolder.constData(), &info), 0);
    const timespec times[2] = {{info.st_mtim.tv_sec - 3600, 0}, {info.st_mtim.tv_sec - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, nativeFolder.constData(), times, 0), 0);
}

TEST(FolderStamp, holdsForAnOldFolderNobodyChanged) {
    FixtureFolder folder;
    folder.write(QStringLiteral("a.dov"), QByteArray(16, '\0'));
    ageFolder(folder.nativePath());
    const FolderStamp stamp = FolderStamp::of(folder.nativePath());
    EXPECT_TRUE(stamp.known);
    EXPECT_TRUE(stamp.stillHolds(folder.nativePath()));
    // A file written in place leaves the folder's entries as they were.
    folder.write(QStringLiteral("a.dov"), QByteArray(32, '\0'));
    EXPECT_TRUE(stamp.stillHolds(folder.nativePath()));
}

struct ChangeCase {
    const char* name;
    void (*change)(FixtureFolder& folder);
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class FolderStampChanges : public ::testing::TestWithParam<ChangeCase> {};

// Every change of the folder's entries after the stamp, however soon, is seen.
TEST_P(FolderStampChanges, seeThatTheFolderChanged) {
    FixtureFolder folder;
    folder.write(QStringLiteral("a.dov"), QByteArray(16, '\0'));
    ageFolder(folder.nativePath());
    const FolderStamp stamp = FolderStamp::of(folder.nativePath());
    GetParam().change(folder);
    EXPECT_FALSE(stamp.stillHolds(folder.nativePath()));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FolderStampChanges,
    ::testing::Values(ChangeCase{"fileMade",
                                 [](FixtureFolder& folder) {
                                     folder.write(QStringLiteral("neu.dov"), QByteArray(16, '\0'));
                                 }},
                      ChangeCase{"fileRemoved",
                                 [](FixtureFolder& folder) {
                                     ASSERT_TRUE(
                                         QFile::remove(folder.path() + QStringLiteral("/a.dov")));
                                 }},
                      ChangeCase{"fileRenamed",
                                 [](FixtureFolder& folder) {
                                     ASSERT_TRUE(
                                         QFile::rename(folder.path() + QStringLiteral("/a.dov"),
                                                       folder.path() + QStringLiteral("/b.dov")));
                                 }},
                      ChangeCase{"folderReplaced",
                                 [](FixtureFolder& folder) {
                                     const QString path = folder.path();
                                     ASSERT_TRUE(QDir(path).removeRecursively());
                                     ASSERT_TRUE(QDir().mkpath(path));
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder changed a moment before its stamp may change again within the same tick of the file
// system's clock, unseen: such a stamp never holds.
TEST(FolderStamp, neverHoldsForAFolderChangedJustBefore) {
    FixtureFolder folder;
    folder.write(QStringLiteral("a.dov"), QByteArray(16, '\0'));
    const FolderStamp stamp = FolderStamp::of(folder.nativePath());
    EXPECT_TRUE(stamp.known);
    EXPECT_FALSE(stamp.stillHolds(folder.nativePath()));
}

TEST(FolderStamp, isNotKnownForAMissingFolder) {
    const FolderStamp stamp = FolderStamp::of("/nonexistent/folder/for/the/stamp");
    EXPECT_FALSE(stamp.known);
    EXPECT_FALSE(stamp.stillHolds("/nonexistent/folder/for/the/stamp"));
}

}  // namespace
