#include "imaging/importsaver.h"

#include "format/safefile.h"

#include <QFile>

#include <cerrno>

QString ImportSaver::numberedPath(const QString& path, int number) {
    if (number <= 1) {
        return path;
    }
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // The kind is the name's last three characters; the number goes before them (and their dot).
    qsizetype at = path.size() - 3;
    if (dot > slash && dot == path.size() - 4) {
        at = dot;
    }
    if (at <= slash) {
        at = path.size();
    }
    return path.left(at) + QLatin1Char('-') + QString::number(number) + path.mid(at);
}

Result<QString, ImportError> ImportSaver::save(const QString& path, QByteArrayView bytes) {
    for (int number = 1; number <= kMaxNumber; ++number) {
        const QString candidate = numberedPath(path, number);
        const auto written =
            SafeFile::write(QFile::encodeName(candidate), bytes, SafeFile::Existing::Keep);
        if (written) {
            return candidate;
        }
        // EEXIST: the name is taken (a file, a folder or anything else); the next one is tried.
        if (written.error().systemError != EEXIST) {
            ImportError error;
            error.kind = ImportError::Kind::WriteFailed;
            error.file = written.error();
            error.path = candidate;
            return error;
        }
    }
    ImportError error;
    error.kind = ImportError::Kind::NoFreeName;
    error.path = path;
    return error;
}
