#include "output/pdfoutputpath.h"

#include "format/safefile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cerrno>

namespace {

// Gives up after this many numbered names rather than loop for ever in a folder full of prints.
constexpr int kMaxCandidates = 9999;

const QString kExtension = QStringLiteral(".pdf");

/// The longest file name the file system of `folder` takes, in bytes.
qsizetype longestName(const QString& folder) {
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<qsizetype>(limit) : 255;
}

/// Something stands under that name already, a dangling link included.
bool taken(const QString& path) {
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

PrintNote folderProblem(const QString& folder, int error) {
    PrintNote note{PrintNote::Kind::PdfFolderNotWritable};
    note.folder = folder;
    note.error = error;
    return note;
}

}  // namespace

namespace PdfOutputPath {

QString forPicture(const QString& folder, const QString& pictureFile) {
    const QString name = QFileInfo(pictureFile).fileName();
    return QDir(folder).absoluteFilePath((name.isEmpty() ? QStringLiteral("Ausdruck") : name) +
                                         kExtension);
}

QString candidate(const QString& first, int n) {
    const QFileInfo info(first);
    const QString folder = info.absolutePath();
    const QString name = info.fileName();
    const bool hasExtension = name.endsWith(kExtension, Qt::CaseInsensitive);
    QString stem = hasExtension ? name.chopped(kExtension.size()) : name;
    const QString extension = hasExtension ? name.right(kExtension.size()) : QString();
    const QString number = n <= 1 ? QString() : QStringLiteral(" (%1)").arg(n);
    const qsizetype limit = longestName(folder);
    // Cut by letters, not bytes, so that no letter is cut in half; a surrogate pair goes whole.
    while (!stem.isEmpty() && QFile::encodeName(stem + number + extension).size() > limit) {
        stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
    }
    return QDir(folder).absoluteFilePath(stem + number + extension);
}

QString firstFree(const QString& first) {
    for (int n = 1; n <= kMaxCandidates; ++n) {
        const QString path = candidate(first, n);
        if (!taken(path))
            return path;
    }
    return candidate(first, kMaxCandidates + 1);
}

Result<QString, Failure> save(const QString& first, QByteArrayView data) {
    const QString folder = QFileInfo(first).absolutePath();
    for (int n = 1; n <= kMaxCandidates; ++n) {
        const QString path = candidate(first, n);
        // A name that is taken is passed over before the whole document is written and synced
        // for it; one taken in the meantime still ends the write with EEXIST.
        if (taken(path))
            continue;
        const auto written =
            SafeFile::write(QFile::encodeName(path), data, SafeFile::Existing::Keep);
        if (written)
            return path;
        if (written.error().systemError != EEXIST)
            return Failure{folderProblem(folder, written.error().systemError)};
    }
    PrintNote taken{PrintNote::Kind::PdfNamesTaken};
    taken.folder = folder;
    taken.path = QFileInfo(candidate(first, 1)).fileName();
    taken.otherPath = QFileInfo(candidate(first, kMaxCandidates)).fileName();
    return Failure{taken};
}

Result<QString, Failure> replace(const QString& path, QByteArrayView data) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const auto written =
        SafeFile::write(QFile::encodeName(absolute), data, SafeFile::Existing::Replace);
    if (written)
        return absolute;
    PrintNote note{PrintNote::Kind::PdfNotWritable};
    note.path = absolute;
    note.error = written.error().systemError;
    return Failure{note};
}

}  // namespace PdfOutputPath
