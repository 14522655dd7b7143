/*
 * Holds a document in a temporary file that takes writes as a Qt device and remembers the first
 * error. create() makes the file, writeData() fills it, check() tells whether it arrived whole,
 * and takeForReading() hands it over as a fresh descriptor. That last call gives up the object's
 * own descriptor, so check() and readAt() have to come before it.
 */
#include "output/pdfspoolfile.h"

#include "format/safefile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

namespace {

PrintNote spoolFolderProblem(const QString& folder, int error) {
    PrintNote note{error == ENOENT ? PrintNote::Kind::SpoolFolderMissing
                                   : PrintNote::Kind::SpoolNotCreated};
    note.folder = folder;
    note.error = error;
    return note;
}

}  // namespace

QString PdfSpoolFile::folder() {
    // QDir::tempPath() gives an empty path for a TMPDIR that is not there.
    const QString named = qEnvironmentVariable("TMPDIR");
    return named.isEmpty() ? QStringLiteral("/tmp") : named;
}

Result<std::unique_ptr<PdfSpoolFile>, PrintNote> PdfSpoolFile::create(const QString& folder) {
    struct stat info {};
    const QByteArray nativeFolder = QFile::encodeName(folder);
    if (::stat(nativeFolder.constData(), &info) != 0)
        return spoolFolderProblem(folder, errno);
    if (!S_ISDIR(info.st_mode))
        return spoolFolderProblem(folder, ENOTDIR);
    QByteArray name = nativeFolder + QByteArrayLiteral("/bildbetrachter-druck-XXXXXX.pdf");
    // The 4 is the length of ".pdf", which follows the letters replaced in `name`. The descriptor
    // can also read, which check() and readAt() need.
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0)
        return spoolFolderProblem(folder, errno);
    std::unique_ptr<PdfSpoolFile> file(new PdfSpoolFile(QFile::decodeName(name), fd));
    file->open(QIODevice::WriteOnly);
    return file;
}

PdfSpoolFile::PdfSpoolFile(QString path, int fd) : path_(std::move(path)), fd_(fd) {}

PdfSpoolFile::~PdfSpoolFile() {
    // After takeForReading() the descriptor is -1 and the file's name is already removed, so
    // nothing is left to do.
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(QFile::encodeName(path_).constData());
    }
}

qint64 PdfSpoolFile::readData(char*, qint64) {
    return -1;
}

qint64 PdfSpoolFile::writeData(const char* data, qint64 size) {
    // Once a write failed, nothing more is written: the file would have a hole.
    if (failure_ != 0 || fd_ < 0)
        return -1;
    if (!SafeFile::writeAll(fd_, QByteArrayView(data, size))) {
        failure_ = errno;
        return -1;
    }
    written_ += size;
    return size;
}

std::optional<PrintNote> PdfSpoolFile::check() {
    // Syncing can bring out write errors the system held back until now; EINVAL only means that
    // this file cannot be synced.
    if (failure_ == 0 && fd_ >= 0 && ::fsync(fd_) != 0 && errno != EINVAL)
        failure_ = errno;
    if (failure_ != 0) {
        PrintNote note{PrintNote::Kind::SpoolIncomplete};
        note.path = path_;
        note.error = failure_;
        return note;
    }
    // A whole PDF ends with its end-of-file marker, and no more than a line after it.
    constexpr int kTail = 32;
    char tail[kTail] = {};
    // After 1000 bytes the tail starts at 968; a file of 32 bytes or fewer is read from 0.
    const qint64 from = written_ > kTail ? written_ - kTail : 0;
    const ssize_t got = ::pread(fd_, tail, static_cast<size_t>(written_ - from), from);
    if (got <= 0 || !QByteArray(tail, static_cast<qsizetype>(got)).contains("%%EOF")) {
        PrintNote note{PrintNote::Kind::SpoolWithoutEnd};
        note.path = path_;
        return note;
    }
    return std::nullopt;
}

QByteArray PdfSpoolFile::readAt(qint64 offset, qint64 size) const {
    if (fd_ < 0 || offset < 0 || size <= 0)
        return {};
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    const std::int64_t got = SafeFile::readAll(fd_, bytes.data(), size, offset);
    // A negative count, from a read that failed, leaves an empty result.
    bytes.truncate(static_cast<qsizetype>(std::max<std::int64_t>(got, 0)));
    return bytes;
}

int PdfSpoolFile::takeForReading() {
    // Opened by name before the name is removed, for a reading position of its own at 0. errno is
    // kept aside because close and unlink may change it.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    ::unlink(QFile::encodeName(path_).constData());
    errno = error;
    return fd;
}
