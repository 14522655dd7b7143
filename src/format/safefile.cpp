#include "format/safefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace {

FileError writeError(int errnoValue) {
    return FileError::fromErrno(FileError::Kind::WriteFailed, errnoValue);
}

/// The folder part of a path: "." for a bare name, "/" for a file in the root.
QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) {
        return QByteArrayLiteral(".");
    }
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

/// A new, empty temporary file beside `path`: a hidden name, never one that exists (O_EXCL),
/// with the rights the file is to have. The name part is cut short so that a long file name
/// still leaves room for the suffix.
int createTemporary(const QByteArray& path, QByteArray* temporary) {
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray name = path.mid(slash + 1).left(200);
    const QByteArray stem = path.left(slash + 1) + '.' + name + '.';
    std::random_device device;
    std::mt19937_64 random(device());
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temporary = stem + QByteArray::number(static_cast<qulonglong>(random()), 36);
        const int fd =
            ::open(temporary->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

/// Gives the temporary file the name without replacing what has it: a hard link fails where
/// the name exists. File systems without hard links get the same from rename's NOREPLACE,
/// which takes the temporary name away (`moved`). Returns 0 or the errno.
int linkWithoutReplacing(const QByteArray& temporary, const QByteArray& path, bool* moved) {
    if (::link(temporary.constData(), path.constData()) == 0) {
        return 0;
    }
    const int error = errno;
    if (error != EPERM && error != EOPNOTSUPP) {
        return error;
    }
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, path.constData(),
                    RENAME_NOREPLACE) == 0) {
        *moved = true;
        return 0;
    }
    // Where rename cannot refuse to replace either, the link's own error is the answer.
    return errno == EINVAL || errno == ENOSYS ? error : errno;
}

/// The new name is on the disk once the folder is: a crash then keeps the whole file.
void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

namespace SafeFile {

Result<void, FileError> write(const QByteArray& nativePath, QByteArrayView data,
                              Existing existing) {
    return writeStreamed(nativePath, existing,
                         [data](int fd) { return writeAll(fd, data) ? 0 : errno; });
}

Result<void, FileError> writeStreamed(const QByteArray& nativePath, Existing existing,
                                      const std::function<int(int fd)>& produce) {
    QByteArray temporary;
    const int fd = createTemporary(nativePath, &temporary);
    if (fd < 0) {
        return writeError(errno);
    }
    int error = produce(fd);
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    // Whether the temporary name went with a rename; after a link it is a second name.
    bool moved = false;
    if (error == 0) {
        if (existing == Existing::Replace) {
            moved = ::rename(temporary.constData(), nativePath.constData()) == 0;
            error = moved ? 0 : errno;
        } else {
            error = linkWithoutReplacing(temporary, nativePath, &moved);
        }
    }
    if (!moved) {
        ::unlink(temporary.constData());
    }
    if (error != 0) {
        return writeError(error);
    }
    syncFolder(folderOf(nativePath));
    return {};
}

bool writeAll(int fd, QByteArrayView data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n =
            ::write(fd, data.data() + done, static_cast<std::size_t>(data.size() - done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += n;
    }
    return true;
}

std::int64_t readAll(int fd, void* into, std::int64_t count, std::int64_t offset) {
    auto* bytes = static_cast<char*>(into);
    std::int64_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd, bytes + got, static_cast<std::size_t>(count - got),
                                  static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += n;
    }
    return got;
}

}  // namespace SafeFile
