#include "output/pdfoutputpath.h"

#include "messages/filemessages.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Gives up after this many numbered names rather than loop for ever in a folder full of prints.
constexpr int kMaxCandidates = 9999;

QString baseName(const QString& pictureFile) {
    const QString name = QFileInfo(pictureFile).fileName();
    return name.isEmpty() ? QStringLiteral("Ausdruck") : name;
}

}  // namespace

QString PdfOutputPath::candidate(const QString& folder, const QString& pictureFile, int n) {
    const QString name = n <= 1 ? baseName(pictureFile) + QStringLiteral(".pdf")
                                : QStringLiteral("%1 (%2).pdf").arg(baseName(pictureFile)).arg(n);
    return QDir(folder).absoluteFilePath(name);
}

QString PdfOutputPath::firstFree(const QString& folder, const QString& pictureFile) {
    for (int n = 1; n <= kMaxCandidates; ++n) {
        const QString path = candidate(folder, pictureFile, n);
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
    }
    return candidate(folder, pictureFile, kMaxCandidates + 1);
}

PdfOutputPath::Reservation PdfOutputPath::reserve(const QString& folder,
                                                  const QString& pictureFile) {
    Reservation result;
    const QString shownFolder = QDir(folder).absolutePath();
    for (int n = 1; n <= kMaxCandidates; ++n) {
        const QString path = candidate(folder, pictureFile, n);
        const QByteArray encoded = QFile::encodeName(path);
        const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            result.path = path;
            result.fd = fd;
            return result;
        }
        if (errno == EEXIST)
            continue;
        result.error =
            QStringLiteral("In den Ordner „%1“ kann keine PDF-Datei geschrieben werden. %2")
                .arg(shownFolder, FileMessages::systemReason(errno, FileMessages::Access::Write));
        return result;
    }
    result.error =
        QStringLiteral("Im Ordner „%1“ sind alle Namen von „%2“ bis „%3“ schon vergeben.")
            .arg(shownFolder, QFileInfo(candidate(folder, pictureFile, 1)).fileName(),
                 QFileInfo(candidate(folder, pictureFile, kMaxCandidates)).fileName());
    return result;
}

QString PdfOutputPath::writeAndClose(Reservation& reservation, const QByteArray& data) {
    if (reservation.fd < 0)
        return QStringLiteral("Die PDF-Datei „%1“ ist nicht geöffnet.").arg(reservation.path);
    const char* next = data.constData();
    qsizetype left = data.size();
    int failure = 0;
    while (left > 0) {
        const ssize_t written = ::write(reservation.fd, next, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            failure = errno;
            break;
        }
        next += written;
        left -= written;
    }
    if (::close(reservation.fd) != 0 && failure == 0)
        failure = errno;
    reservation.fd = -1;
    if (failure == 0)
        return {};
    ::unlink(QFile::encodeName(reservation.path).constData());
    const QString path = reservation.path;
    reservation.path.clear();
    return QStringLiteral("Die PDF-Datei „%1“ kann nicht geschrieben werden. %2")
        .arg(path, FileMessages::systemReason(failure, FileMessages::Access::Write));
}
