#include "format/filelisting.h"

#include "format/kindtag.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

FileError folderError(int errnoValue) {
    return FileError::fromErrno(FileError::Kind::FolderUnreadable, errnoValue);
}

// Only looks at the entry: a link counts when it leads to a regular file.
bool isRegularFile(int folderFd, const char* name) {
    struct stat info {};
    if (::fstatat(folderFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    if (S_ISLNK(info.st_mode)) {
        if (::fstatat(folderFd, name, &info, 0) != 0) {
            return false;
        }
    }
    return S_ISREG(info.st_mode);
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

namespace FileListing {

QByteArray currentFolder() {
    std::unique_ptr<char, decltype(&std::free)> path(::getcwd(nullptr, 0), &std::free);
    if (!path) {
        return QByteArrayLiteral(".");
    }
    return QByteArray(path.get());
}

bool matchesPattern(const QByteArray& nativeName) {
    if (nativeName.isEmpty() || nativeName.startsWith('.')) {
        return false;
    }
    const auto& extensions = KindTag::kListedExtensions;
    return std::any_of(extensions.begin(), extensions.end(), [&](const char* extension) {
        const qsizetype length = static_cast<qsizetype>(std::strlen(extension));
        const qsizetype dot = nativeName.size() - length - 1;
        return dot >= 0 && nativeName.at(dot) == '.' &&
               qstrnicmp(nativeName.constData() + dot + 1, extension, length) == 0;
    });
}

bool lessByName(const FileListEntry& a, const FileListEntry& b) {
    const int byName = QString::compare(a.displayName, b.displayName, Qt::CaseInsensitive);
    if (byName != 0) {
        return byName < 0;
    }
    return a.nativeName < b.nativeName;
}

Result<std::vector<FileListEntry>, FileError> list(const QByteArray& nativeFolder) {
    const int folderFd =
        ::open(nativeFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (folderFd < 0) {
        return folderError(errno);
    }
    // closedir closes folderFd as well.
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(folderFd));
    if (!dir) {
        const int error = errno;
        ::close(folderFd);
        return folderError(error);
    }
    std::vector<FileListEntry> entries;
    while (true) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) {
            if (errno != 0) {
                return folderError(errno);
            }
            break;
        }
        const QByteArray name(entry->d_name);
        if (matchesPattern(name) && isRegularFile(folderFd, entry->d_name)) {
            entries.push_back({QFile::decodeName(name), name});
        }
    }
    std::sort(entries.begin(), entries.end(), &lessByName);
    return entries;
}

}  // namespace FileListing
