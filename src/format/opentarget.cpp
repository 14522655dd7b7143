#include "format/opentarget.h"

#include "format/filelisting.h"

#include <QDir>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Opens and closes at once: whether the system lets this process read the path. O_NONBLOCK
// keeps a device from waiting; a FIFO never comes here.
int openError(const QByteArray& path, int flags) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | flags);
    if (fd < 0) {
        return errno;
    }
    ::close(fd);
    return 0;
}

}  // namespace

QByteArray OpenTarget::nativePath() const {
    if (nativeName.isEmpty()) {
        return nativeFolder;
    }
    return nativeFolder.endsWith('/') ? nativeFolder + nativeName : nativeFolder + '/' + nativeName;
}

QByteArray OpenTarget::absolute(const QByteArray& nativePath, const QByteArray& currentFolder) {
    const QByteArray joined =
        nativePath.startsWith('/') ? nativePath : currentFolder + '/' + nativePath;
    // Latin-1 gives every byte a character of its own, so cleaning the text keeps names that
    // are not valid UTF-8 byte for byte; the parts it works on are plain "/" and ".".
    return QDir::cleanPath(QString::fromLatin1(joined)).toLatin1();
}

Result<OpenTarget, FileError> OpenTarget::resolve(const QByteArray& nativePath) {
    if (nativePath.isEmpty()) {
        // As the system sees it, not as the current folder that joining would make of it.
        return FileError::fromErrno(FileError::Kind::OpenFailed, ENOENT);
    }
    // The system looks at the path as given, "a.dov/" and links followed before ".." included;
    // the cleaned path is only how the folder and the name are kept.
    const QByteArray given =
        nativePath.startsWith('/') ? nativePath : FileListing::currentFolder() + '/' + nativePath;
    const QByteArray path = absolute(given, {});
    struct stat info {};
    if (::stat(given.constData(), &info) != 0) {
        return FileError::fromErrno(FileError::Kind::OpenFailed, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        if (const int error = openError(given, O_DIRECTORY)) {
            return FileError::fromErrno(FileError::Kind::FolderUnreadable, error);
        }
        return OpenTarget{Kind::Folder, path, {}, info.st_mode};
    }
    const qsizetype slash = path.lastIndexOf('/');
    OpenTarget target{Kind::UnlistedFile, slash == 0 ? QByteArray("/") : path.left(slash),
                      path.mid(slash + 1), info.st_mode};
    if (!S_ISREG(info.st_mode) || !FileListing::matchesPattern(target.nativeName)) {
        return target;
    }
    if (const int error = openError(given, 0)) {
        return FileError::fromErrno(FileError::Kind::OpenFailed, error);
    }
    target.kind = Kind::ListedFile;
    return target;
}
