#include "output/pdfoutputpath.h"

#include "format/safefile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Gives up after this many numbered names rather than loop for ever in a folder full of prints.
constexpr int kMaxCandidates = 9999;

const QString kExtension = QStringLiteral(".pdf");

/// The longest file name the file system of `folder` takes, in bytes.
qsizetype longestName(const QByteArray& folder) {
    const long limit = ::pathconf(folder.constData(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<qsizetype>(limit) : 255;
}

/// Something stands under that name already, a dangling link included.
bool taken(const QByteArray& path) {
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0;
}

PrintNote folderProblem(const QByteArray& folder, int error) {
    PrintNote note{PrintNote::Kind::PdfFolderNotWritable};
    note.folder = QFile::decodeName(folder);
    note.error = error;
    return note;
}
QByteArray nameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray joined(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

/// The bytes of the last letter of `bytes`: a whole UTF-8 sequence, or a single byte that is
/// not part of one (a name need not be UTF-8).
qsizetype lastLetterBytes(const QByteArray& bytes) {
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const qsizetype size = bytes.size();
    if (size < 2 || (at(size - 1) & 0xC0) != 0x80)
        return 1;
    for (qsizetype length = 2; length <= 4 && length <= size; ++length) {
        const unsigned char lead = at(size - length);
        if ((lead & 0xC0) == 0x80)
            continue;
        const qsizetype expected = lead >= 0xF0 && lead <= 0xF4   ? 4
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xC2 && lead <= 0xDF ? 2
                                                                  : 0;
        return expected == length ? length : 1;
    }
    return 1;
}

}  // namespace

namespace PdfOutputPath {

QString forPicture(const QString& folder, const QString& pictureFile) {
    const QString name = QFileInfo(pictureFile).fileName();
    return QDir(folder).absoluteFilePath((name.isEmpty() ? QStringLiteral("Ausdruck") : name) +
                                         kExtension);
}

QByteArray folderOf(const QByteArray& path) {
    const QByteArray absolute =
        path.startsWith('/') ? path : joined(QFile::encodeName(QDir::currentPath()), path);
    const qsizetype slash = absolute.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : absolute.left(slash);
}

QByteArray forPicture(const QByteArray& folder, const QByteArray& pictureFile) {
    const QByteArray name = nameOf(pictureFile);
    const QByteArray absolute =
        folder.startsWith('/') ? folder : joined(QFile::encodeName(QDir::currentPath()), folder);
    return joined(absolute, (name.isEmpty() ? QByteArray("Ausdruck") : name) + ".pdf");
}

QByteArray candidate(const QByteArray& first, int n) {
    const QByteArray folder = folderOf(first);
    const QByteArray name = nameOf(first);
    const bool hasExtension = name.size() >= 4 && name.right(4).toLower() == ".pdf";
    QByteArray stem = hasExtension ? name.chopped(4) : name;
    const QByteArray extension = hasExtension ? name.right(4) : QByteArray();
    const QByteArray number = n <= 1 ? QByteArray() : " (" + QByteArray::number(n) + ')';
    const qsizetype limit = longestName(folder);
    // Cut by letters, not bytes, so that no letter is cut in half; bytes that are no UTF-8
    // stay as they are, one at a time.
    while (!stem.isEmpty() && stem.size() + number.size() + extension.size() > limit)
        stem.chop(lastLetterBytes(stem));
    return joined(folder, stem + number + extension);
}

QString candidate(const QString& first, int n) {
    return QFile::decodeName(candidate(QFile::encodeName(first), n));
}

QByteArray firstFree(const QByteArray& first) {
    for (int n = 1; n <= kMaxCandidates; ++n) {
        const QByteArray path = candidate(first, n);
        if (!taken(path))
            return path;
    }
    return candidate(first, kMaxCandidates + 1);
}

QString firstFree(const QString& first) {
    return QFile::decodeName(firstFree(QFile::encodeName(first)));
}

Result<QString, Failure> save(const QByteArray& first, QByteArrayView data) {
    const QByteArray folder = folderOf(first);
    for (int n = 1; n <= kMaxCandidates; ++n) {
        const QByteArray path = candidate(first, n);
        // A name that is taken is passed over before the whole document is written and synced
        // for it; one taken in the meantime still ends the write with EEXIST.
        if (taken(path))
            continue;
        const auto written = SafeFile::write(path, data, SafeFile::Existing::Keep);
        if (written)
            return QFile::decodeName(path);
        if (written.error().systemError != EEXIST)
            return Failure{folderProblem(folder, written.error().systemError)};
    }
    PrintNote taken{PrintNote::Kind::PdfNamesTaken};
    taken.folder = QFile::decodeName(folder);
    taken.path = QFile::decodeName(nameOf(candidate(first, 1)));
    taken.otherPath = QFile::decodeName(nameOf(candidate(first, kMaxCandidates)));
    return Failure{taken};
}

Result<QString, Failure> save(const QString& first, QByteArrayView data) {
    return save(QFile::encodeName(first), data);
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
