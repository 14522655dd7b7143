/*
 * Writes bytes to a temporary file in the target's folder, flushes them to disk and only then
 * gives the file its final name. An early look at the target catches a folder or an unwanted
 * overwrite before anything is created, while the final rename or link settles the matter if the
 * name is taken in between. The first error is kept in one errno value through all steps, and the
 * temporary name is removed on each path where it was not renamed away.
 */
#include "outputfile.h"

#include "messages/filemessages.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString failedMessage(const QString& path, int errnoValue) {
    return QStringLiteral("Die Datei „%1“ lässt sich nicht schreiben. %2")
        .arg(path, FileMessages::systemReason(errnoValue, FileMessages::Access::Write));
}

QString existsMessage(const QString& path) {
    return QStringLiteral(
               "Die Datei „%1“ ist schon vorhanden und bleibt, wie sie ist. Mit "
               "--force wird sie ersetzt.")
        .arg(path);
}

// write() may take fewer bytes than offered, so the loop goes on from `done`. An interrupted call
// is repeated; on any other error errno is left for the caller to read.
bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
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

// Moves the temporary file to its name unless that name exists by then; returns 0 or an errno.
int renameWithoutReplacing(const QByteArray& from, const QByteArray& to, bool* renamed) {
    // The kernel checks for the name and renames in one step, so no other process can slip a file
    // in between.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        *renamed = true;
        return 0;
    }
    // EINVAL and ENOSYS mean that this kind of rename is not available here; any other errno,
    // EEXIST included, is a real answer and goes back to the caller.
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // File systems without that rename: a hard link fails where the name exists, too.
    if (::link(from.constData(), to.constData()) != 0) {
        return errno;
    }
    return 0;  // the temporary name is removed by the caller
}

}  // namespace

std::optional<QString> OutputFile::write(const QString& path, const QByteArray& bytes,
                                         bool overwrite) {
    const QByteArray nativePath = QFile::encodeName(path);
    struct stat existing {};
    // lstat also finds a symbolic link whose target is missing, so such a link counts as existing.
    if (::lstat(nativePath.constData(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            return QStringLiteral("Unter dem Namen „%1“ steht ein Ordner; er bleibt, wie er ist.")
                .arg(path);
        }
        if (!overwrite) {
            return existsMessage(path);
        }
    }

    // The temporary file must lie in the same folder, because rename and link do not work across
    // file systems.
    const QFileInfo info(path);
    QByteArray temporary =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
    // mkstemp replaces the six X in the buffer itself, so `temporary` holds the real name from
    // here on.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return failedMessage(path, errno);
    }
    // mkstemp makes the file private; the output gets the usual rights under the umask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    int error = 0;
    // With a umask of 022 the file gets 0644. The chain stops at the first failure, so errno
    // belongs to that step; fsync comes before the rename so that the final name does not appear
    // ahead of its data.
    if (::fchmod(fd, 0666 & ~mask) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0) {
        error = errno;
    }
    // close() runs in any case, but its error counts only if nothing failed earlier.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    bool renamed = false;
    if (error == 0) {
        if (overwrite) {
            if (::rename(temporary.constData(), nativePath.constData()) != 0) {
                error = errno;
            }
            renamed = error == 0;
        } else {
            error = renameWithoutReplacing(temporary, nativePath, &renamed);
        }
    }
    // The name was free at the first look and has been taken since.
    if (error == EEXIST) {
        ::unlink(temporary.constData());
        return existsMessage(path);
    }
    // After the link fallback the file has two names and `renamed` is still false, so this drops
    // the temporary one and leaves the output in place.
    if (!renamed) {
        ::unlink(temporary.constData());
    }
    if (error != 0) {
        return failedMessage(path, error);
    }
    return std::nullopt;
}
