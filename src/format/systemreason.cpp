/*
 * Maps an errno and the kind of access tried to one German sentence. A single switch does the
 * work: the access matters for a missing path, a missing right and a folder in the way, while the
 * other listed codes have a fixed text. Codes without a case leave the switch for a general
 * sentence with the number and the system's own text.
 */
#include "format/systemreason.h"

#include <cerrno>
#include <cstring>

QString SystemReason::sentence(int errnoValue, Access access) {
    switch (errnoValue) {
        case ENOENT:
            // Write shares the folder text: creating a file fails with ENOENT when a folder on its
            // path is missing.
            return access == Access::ReadFile ? QStringLiteral("Die Datei ist nicht vorhanden.")
                                              : QStringLiteral("Der Ordner ist nicht vorhanden.");
        case EACCES:
        case EPERM:
            // There is no default here: an access outside the enum breaks out to the general
            // sentence, so a string still comes back.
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
    // EINVAL, 22 on Linux, has no case and reads "Systemfehler 22 (...).", with strerror's text in
    // the brackets.
    return QStringLiteral("Systemfehler %1 (%2).")
        .arg(errnoValue)
        .arg(QString::fromLocal8Bit(std::strerror(errnoValue)));
}
