/*
 * Builds the German error text for a file that could not be opened or read: the reason is settled
 * when the error is made, from an errno or a file mode, and message() later puts a sentence naming
 * the path in front of it.
 */
#include "format/fileerror.h"

#include "format/systemreason.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

QString reasonForMode(unsigned int mode) {
    if (S_ISDIR(mode)) {
        return QStringLiteral("Das ist ein Ordner, keine Datei.");
    }
    if (S_ISFIFO(mode)) {
        return QStringLiteral("Das ist eine benannte Pipe (FIFO), keine gewöhnliche Datei.");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("Das ist ein Socket, keine gewöhnliche Datei.");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return QStringLiteral("Das ist eine Gerätedatei, keine gewöhnliche Datei.");
    }
    return QStringLiteral("Das ist keine gewöhnliche Datei.");
}

}  // namespace

FileError::FileError(Kind kind, int errnoValue, QString reason)
    : kind_(kind), errnoValue_(errnoValue), reason_(std::move(reason)) {}

FileError FileError::fromErrno(Kind kind, int errnoValue) {
    return FileError(kind, errnoValue,
                     SystemReason::sentence(errnoValue, SystemReason::Access::ReadFile));
}

// No failed call stands behind this error, so its number is 0 and the mode alone picks the reason.
FileError FileError::notRegular(unsigned int mode) {
    return FileError(Kind::NotRegularFile, 0, reasonForMode(mode));
}

QString FileError::message(const QString& path) const {
    // ReadFailed alone says "gelesen"; every other kind, NotRegularFile included, says "geöffnet".
    const QString what = kind_ == Kind::ReadFailed
                             ? QStringLiteral("Die Datei „%1“ kann nicht gelesen werden.")
                             : QStringLiteral("Die Datei „%1“ kann nicht geöffnet werden.");
    return what.arg(path) + QLatin1Char(' ') + reason_;
}
