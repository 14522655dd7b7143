// Writing a whole file safely: the name shows either the old file or the whole new one, and a
// write that fails leaves the folder as it was, without a temporary file.

#include "format/safefile.h"
#include "support/fixturefolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include "support/printers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace {

using testcases::PrintTo;
using Existing = SafeFile::Existing;

QByteArray nativePath(const FixtureFolder& folder, const QString& name) {
    return QFile::encodeName(folder.filePath(name));
}

/// Every entry of the folder, hidden ones too, sorted.
QStringList entries(const FixtureFolder& folder) {
    QStringList names =
        QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    names.sort();
    return names;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

FileError writeFailed(int errnoValue) {
    return FileError::fromErrno(FileError::Kind::WriteFailed, errnoValue);
}

TEST(SafeFile, writesANewFileWithTheUsualRights) {
    FixtureFolder folder;
    const auto written = SafeFile::write(nativePath(folder, "neu.dov"), "Inhalt", Existing::Keep);
    ASSERT_TRUE(written) << written.error().systemError;
    EXPECT_EQ(contentOf(folder.filePath("neu.dov")), "Inhalt");
    EXPECT_EQ(entries(folder), QStringList{"neu.dov"});

    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(nativePath(folder, "neu.dov").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);
    EXPECT_TRUE(S_ISREG(info.st_mode));
}

TEST(SafeFile, writesAnEmptyFile) {
    FixtureFolder folder;
    ASSERT_TRUE(SafeFile::write(nativePath(folder, "leer"), QByteArrayView(), Existing::Replace));
    EXPECT_EQ(contentOf(folder.filePath("leer")), QByteArray());
    EXPECT_EQ(entries(folder), QStringList{"leer"});
}

TEST(SafeFile, takesTheLongestNameTheSystemAllows) {
    FixtureFolder folder;
    const QString name(255, QLatin1Char('n'));
    ASSERT_TRUE(SafeFile::write(nativePath(folder, name), "lang", Existing::Keep));
    EXPECT_EQ(contentOf(folder.filePath(name)), "lang");
    EXPECT_EQ(entries(folder), QStringList{name});
}

TEST(SafeFile, keepLeavesAnExistingFileAsItIs) {
    FixtureFolder folder;
    folder.write("bild.dov", "alt");
    const auto written = SafeFile::write(nativePath(folder, "bild.dov"), "neu", Existing::Keep);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), writeFailed(EEXIST));
    EXPECT_EQ(contentOf(folder.filePath("bild.dov")), "alt");
    EXPECT_EQ(entries(folder), QStringList{"bild.dov"});
}

TEST(SafeFile, replaceTakesTheNamesPlaceInOneStep) {
    FixtureFolder folder;
    folder.write("bild.dov", "alt");
    // A reader that has the old file open goes on reading it whole: the new file is another
    // one, not the old one written over.
    const int reader = ::open(nativePath(folder, "bild.dov").constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);

    ASSERT_TRUE(SafeFile::write(nativePath(folder, "bild.dov"), "ganz neu", Existing::Replace));
    EXPECT_EQ(contentOf(folder.filePath("bild.dov")), "ganz neu");
    EXPECT_EQ(entries(folder), QStringList{"bild.dov"});
    char old[16] = {};
    EXPECT_EQ(::read(reader, old, sizeof old), 3);
    EXPECT_EQ(QByteArray(old), "alt");
    ::close(reader);
}

/// Sets what the folder holds before the write.
using Setup = std::function<void(const FixtureFolder&)>;

struct FailureCase {
    const char* name;
    Setup setup;
    /// Where the write goes, inside the folder.
    const char* path;
    Existing existing;
    int systemError;
    /// What the folder holds before and after.
    QStringList entries;
};

class WriteFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(WriteFailure, reportsWhyAndLeavesTheFolderAsItWas) {
    const FailureCase& c = GetParam();
    FixtureFolder folder;
    c.setup(folder);
    ASSERT_EQ(entries(folder), c.entries);

    const auto written =
        SafeFile::write(nativePath(folder, QString::fromUtf8(c.path)), "neu", c.existing);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), writeFailed(c.systemError));
    EXPECT_EQ(entries(folder), c.entries);
}

void nothing(const FixtureFolder&) {}

void regularFile(const FixtureFolder& folder) {
    folder.write("datei", "alt");
}

void subfolder(const FixtureFolder& folder) {
    ASSERT_TRUE(QDir(folder.path()).mkdir("ordner"));
}

void danglingLink(const FixtureFolder& folder) {
    ASSERT_EQ(::symlink("weg", nativePath(folder, "verweis").constData()), 0);
}

// As root a folder without write permission takes files all the same, so the failures here
// are ones that no permission lifts.
INSTANTIATE_TEST_SUITE_P(
    Failures, WriteFailure,
    testing::Values(
        FailureCase{"missingFolderKeep", nothing, "weg/neu", Existing::Keep, ENOENT, {}},
        FailureCase{"missingFolderReplace", nothing, "weg/neu", Existing::Replace, ENOENT, {}},
        FailureCase{"folderUnderARegularFileKeep", regularFile, "datei/neu", Existing::Keep,
                    ENOTDIR, QStringList{"datei"}},
        FailureCase{"folderUnderARegularFileReplace", regularFile, "datei/neu", Existing::Replace,
                    ENOTDIR, QStringList{"datei"}},
        FailureCase{"keepAFolderOfThatName", subfolder, "ordner", Existing::Keep, EEXIST,
                    QStringList{"ordner"}},
        FailureCase{"replaceAFolderOfThatName", subfolder, "ordner", Existing::Replace, EISDIR,
                    QStringList{"ordner"}},
        FailureCase{"keepADanglingLinkOfThatName", danglingLink, "verweis", Existing::Keep, EEXIST,
                    QStringList{"verweis"}}),
    testcases::caseName);

/// Files of this process may grow to `bytes` only, as under a quota that is used up; writing
/// past it fails with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &before_), 0);
        signal_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        limit.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        ::signal(SIGXFSZ, signal_);
    }

    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    sighandler_t signal_ = SIG_DFL;
};

class HalfwayFailure : public testing::TestWithParam<Existing> {};

TEST_P(HalfwayFailure, leavesTheOldFileAndNoTemporary) {
    FixtureFolder folder;
    folder.write("bild.dov", "alt");
    const QByteArray data(64 * 1024, 'x');
    FileError error;
    {
        const FileSizeLimit limit(4096);
        const auto written = SafeFile::write(nativePath(folder, "bild.dov"), data, GetParam());
        ASSERT_FALSE(written);
        error = written.error();
    }
    EXPECT_EQ(error, writeFailed(EFBIG));
    EXPECT_EQ(contentOf(folder.filePath("bild.dov")), "alt");
    EXPECT_EQ(entries(folder), QStringList{"bild.dov"});
}

INSTANTIATE_TEST_SUITE_P(Modes, HalfwayFailure, testing::Values(Existing::Keep, Existing::Replace),
                         [](const auto& info) {
                             return std::string(info.param == Existing::Keep ? "keep" : "replace");
                         });

}  // namespace
