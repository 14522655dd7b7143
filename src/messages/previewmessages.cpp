/*
 * Puts the reason a preview stopped into a German sentence, passing a problem with the file itself
 * on to FileMessages, and holds the info line's tooltip.
 */
#include "messages/previewmessages.h"

#include "messages/filemessages.h"
#include "preview/preview.h"

namespace PreviewMessages {

QString message(const PreviewProblem& problem, const QString& selectedPath) {
    switch (problem.kind) {
        case PreviewProblem::Kind::File:
            return FileMessages::message(problem.file, selectedPath);
        case PreviewProblem::Kind::Cancelled:
            return QStringLiteral("Die Vorschau von „%1“ wurde abgebrochen.").arg(selectedPath);
        // Left by `break` to the return after the switch, so a `kind` outside the enum would end
        // in a sentence too.
        case PreviewProblem::Kind::NoRowBytes:
            break;
    }
    return QStringLiteral(
               "Die Zeilenzahl des Bildes „%1“ lässt sich nicht berechnen: Der Kopfsatz "
               "gibt 0 Bytes je Zeile an, und durch 0 kann nicht geteilt werden.")
        .arg(selectedPath);
}

QString infoLineToolTip() {
    return QStringLiteral(
        "Der Kopf des Bildes: die Lage (H: aufrecht, Q: um eine Vierteldrehung gedreht), der "
        "Titel und der Datumsstempel.");
}

}  // namespace PreviewMessages
