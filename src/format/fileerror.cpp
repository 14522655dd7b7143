#include "format/fileerror.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

QString reasonForErrno(int errnoValue) {
    switch (errnoValue) {
        case ENOENT:
            return QStringLiteral("Die Datei ist nicht vorhanden.");
        case EACCES:
        case EPERM:
            return QStringLiteral("Es fehlt die Berechtigung, die Datei zu lesen.");
        case EISDIR:
            return QStringLiteral("Das ist ein Ordner, keine Datei.");
        case ENOTDIR:
            return QStringLiteral("Ein Teil des Pfades ist kein Ordner.");
        case ELOOP:
            return QStringLiteral("Der Pfad enthält zu viele symbolische Verknüpfungen.");
        case ENAMETOOLONG:
            return QStringLiteral("Der Pfad ist zu lang.");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("Es sind zu viele Dateien gleichzeitig geöffnet.");
        case EIO:
            return QStringLiteral("Der Datenträger meldet einen Ein-/Ausgabefehler.");
        // Opening a socket fails with ENXIO too, so the text names both causes.
        case ENXIO:
            return QStringLiteral(
                "Das ist keine gewöhnliche Datei, sondern ein Socket oder ein Gerät, das nicht "
                "vorhanden ist.");
        case ENODEV:
            return QStringLiteral("Das zugehörige Gerät ist nicht vorhanden.");
        case ENOMEM:
            return QStringLiteral("Der Arbeitsspeicher reicht nicht aus.");
        default:
            return QStringLiteral("Systemfehler %1 (%2).")
                .arg(errnoValue)
                .arg(QString::fromLocal8Bit(std::strerror(errnoValue)));
    }
}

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
    return FileError(kind, errnoValue, reasonForErrno(errnoValue));
}

FileError FileError::notRegular(unsigned int mode) {
    return FileError(Kind::NotRegularFile, 0, reasonForMode(mode));
}

QString FileError::message(const QString& path) const {
    const QString what = kind_ == Kind::ReadFailed
                             ? QStringLiteral("Die Datei „%1“ kann nicht gelesen werden.")
                             : QStringLiteral("Die Datei „%1“ kann nicht geöffnet werden.");
    return what.arg(path) + QLatin1Char(' ') + reason_;
}
