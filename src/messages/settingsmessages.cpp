/*
 * Builds the warning for a setting that could not be saved, with the reason chosen by `cause`
 * between the file's name and the consequence.
 */
#include "messages/settingsmessages.h"

#include <QFileInfo>

namespace SettingsMessages {

QString notStored(const QString& name, const QString& file, Cause cause) {
    QString why;
    switch (cause) {
        case Cause::FolderIsAFile:
            // path() cuts off the file's name as text, without asking the disk.
            why = QStringLiteral("Ihr Ordner „%1“ ist eine Datei.").arg(QFileInfo(file).path());
            break;
        case Cause::FileIsAFolder:
            why = QStringLiteral("An ihrer Stelle steht ein Ordner.");
            break;
        case Cause::Unreadable:
            why = QStringLiteral("Sie ist keine lesbare Einstellungsdatei.");
            break;
        case Cause::NotWritable:
            why = QStringLiteral(
                "Sie lässt sich nicht schreiben (fehlt das Schreibrecht, oder ist "
                "der Datenträger voll?).");
            break;
    }
    // arg() binds before the +, so a "%1" in the folder's name within `why` stays as it is.
    return QStringLiteral("Die Einstellung „%1“ kann nicht gespeichert werden, in der Datei „%2“: ")
               .arg(name, file) +
           why +
           QStringLiteral(
               " Sie gilt bis zum Beenden des Programms; beim nächsten Start fehlt sie.");
}

}  // namespace SettingsMessages
