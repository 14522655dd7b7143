#include "messages/settingsmessages.h"

namespace SettingsMessages {

QString notStored(const QString& name, const QString& file, bool formatError) {
    return (formatError
                ? QStringLiteral("Die Einstellung „%1“ kann nicht gespeichert werden: Die Datei "
                                 "„%2“ ist keine lesbare Einstellungsdatei.")
                : QStringLiteral("Die Einstellung „%1“ kann nicht gespeichert werden: Die Datei "
                                 "„%2“ lässt sich nicht schreiben (ist ihr Ordner eine Datei, "
                                 "sie selbst ein Ordner, oder fehlt das Schreibrecht?)."))
               .arg(name, file) +
           QStringLiteral(
               " Sie gilt bis zum Beenden des Programms; beim nächsten Start fehlt sie.");
}

}  // namespace SettingsMessages
