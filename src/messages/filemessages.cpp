/*
 * Turns a FileError into German text in two layers. The message functions choose a sentence by the
 * error's kind, which says what could not be done, and put the path and the cause into it. The
 * cause comes from the file mode when the file was of the wrong type, otherwise from the errno
 * together with the access that the kind implies. Nothing is stored between calls.
 */
#include "messages/filemessages.h"

#include "format/fileerror.h"

#include <QFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

// Takes the type bits of a stat mode. A mode has just one file type, so the order of the tests
// does not matter; a type not tested for gets the general sentence at the end.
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

namespace FileMessages {

QString systemReason(int errnoValue, Access access) {
    switch (errnoValue) {
        case ENOENT:
            // Only reading a file blames the file itself. For Write, ENOENT means that a folder on
            // the way to the new file is missing.
            return access == Access::ReadFile ? QStringLiteral("Die Datei ist nicht vorhanden.")
                                              : QStringLiteral("Der Ordner ist nicht vorhanden.");
        case EACCES:
        case EPERM:
            // Each access returns its own text; the break behind this switch is reached only by a
            // value outside the enum, which then gets the general sentence.
            switch (access) {
                case Access::ReadFile:
                    return QStringLiteral("Es fehlt die Berechtigung, die Datei zu lesen.");
                case Access::ReadFolder:
                    return QStringLiteral("Es fehlt die Berechtigung, den Ordner zu lesen.");
                case Access::Write:
                    return QStringLiteral("Es fehlt die Berechtigung zum Schreiben.");
            }
            break;
        case EISDIR:
            return access == Access::Write ? QStringLiteral("An dieser Stelle steht ein Ordner.")
                                           : QStringLiteral("Das ist ein Ordner, keine Datei.");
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
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("Auf dem Datenträger ist kein Platz mehr.");
        case EROFS:
            return QStringLiteral("Der Datenträger ist schreibgeschützt.");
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
            break;
    }
    // strerror may reuse its buffer on a later call, so its text is copied into a QString at once.
    return QStringLiteral("Systemfehler %1 (%2).")
        .arg(QString::number(errnoValue), QString::fromLocal8Bit(std::strerror(errnoValue)));
}

// Chooses which field of the error counts: `mode` for a file of the wrong type, `systemError` for
// the other kinds. Opening and reading leave the switch and share the ReadFile wording.
QString reason(const FileError& error) {
    switch (error.kind) {
        case FileError::Kind::NotRegularFile:
            return reasonForMode(error.mode);
        case FileError::Kind::FolderUnreadable:
            return systemReason(error.systemError, Access::ReadFolder);
        case FileError::Kind::WriteFailed:
            return systemReason(error.systemError, Access::Write);
        case FileError::Kind::OpenFailed:
        case FileError::Kind::ReadFailed:
            break;
    }
    return systemReason(error.systemError, Access::ReadFile);
}

// Each sentence needs both places, %1 for the path and %2 for the cause. A new kind needs a case
// here, since without one `what` stays empty and no message comes out.
QString message(const FileError& error, const QString& path) {
    QString what;
    switch (error.kind) {
        case FileError::Kind::ReadFailed:
            what = QStringLiteral("Die Datei „%1“ kann nicht gelesen werden. %2");
            break;
        case FileError::Kind::FolderUnreadable:
            what = QStringLiteral("Der Ordner „%1“ kann nicht gelesen werden. %2");
            break;
        case FileError::Kind::WriteFailed:
            what = QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden. %2");
            break;
        case FileError::Kind::OpenFailed:
        case FileError::Kind::NotRegularFile:
            what = QStringLiteral("Die Datei „%1“ kann nicht geöffnet werden. %2");
            break;
    }
    // Both texts go in with one call, so a path that itself contains "%2" is shown as it is. With
    // two chained calls the cause would land inside the path.
    return what.arg(path, reason(error));
}

// Decodes the system's file name encoding for display only; the result is not used to reach the
// file.
QString message(const FileError& error, const QByteArray& nativePath) {
    return message(error, QFile::decodeName(nativePath));
}

}  // namespace FileMessages
