/*
 * Test files are written here under a temporary folder, by text name, by raw bytes or as sparse
 * files. Problems are mostly reported as non-fatal test failures, so the calls still return. The
 * destructor unlinks the entries by their bytes before the QTemporaryDir member removes the folder
 * itself.
 */
#include "support/fixturefolder.h"

#include "support/specialfiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

FixtureFolder::FixtureFolder() {
    EXPECT_TRUE(dir_.isValid()) << dir_.errorString().toStdString();
}

FixtureFolder::~FixtureFolder() {
    // The temporary folder's own clean-up goes by text names and misses those that are not
    // valid UTF-8, so the entries go by their bytes first; folders are left to it.
    DIR* listing = ::opendir(nativePath().constData());
    if (listing == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") {
            ::unlinkat(::dirfd(listing), entry->d_name, 0);
        }
    }
    ::closedir(listing);
}

QByteArray FixtureFolder::nativePath() const {
    return QFile::encodeName(dir_.path());
}

QString FixtureFolder::write(const QString& name, const QByteArray& bytes) const {
    const QString path = dir_.filePath(name);
    QFile file(path);
    // An existing file of that name is emptied first, so writing twice keeps only the later bytes.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

QByteArray FixtureFolder::writeNative(const QByteArray& nativeName, const QByteArray& bytes) const {
    const QByteArray path = nativePath() + '/' + nativeName;
    SpecialFiles::writeFile(path, bytes);
    return path;
}

QString FixtureFolder::writeSparse(
    const QString& name, std::int64_t size, const QByteArray& header,
    std::initializer_list<std::pair<std::int64_t, std::uint8_t>> inked) const {
    const QString path = dir_.filePath(name);
    // O_EXCL makes this fail on a name that already exists, unlike write.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0) << path.toStdString();
    if (fd < 0) {
        return {};
    }
    // Setting the length first leaves a hole that reads as zeros. A refusal is no test failure:
    // the caller gets an empty path and can decide.
    if (::ftruncate(fd, size) != 0) {
        ::close(fd);
        return {};
    }
    EXPECT_EQ(::pwrite(fd, header.constData(), header.size(), 0), header.size());
    for (const auto& [position, value] : inked) {
        // Positions start after the header: with 16 header bytes, position 5 lands at offset 21.
        EXPECT_EQ(::pwrite(fd, &value, 1, header.size() + position), 1);
    }
    ::close(fd);
    return path;
}
