/*
 * Holds German sentences for the window, its print previews and the import dialog, some with a
 * name, path or folder filled in. Nothing is looked up from the controls, so a shortcut or menu
 * named in a sentence has to be changed here when the control changes.
 */
#include "messages/windowtexts.h"

namespace WindowTexts {

QString welcome() {
    return QStringLiteral(
        "Bildbetrachter zeigt Textgrafiken als Punktbild und druckt sie als Buchstabengitter");
}

QString printSheetTip() {
    return QStringLiteral(
        "Druckt das Bild auf ein Blatt. Vorschau: Strg+Umschalt+P, als Plakat über mehrere "
        "Blätter: Strg+Umschalt+A, beides auch über die rechte Maustaste.");
}

QString printPostcardsTip() {
    return QStringLiteral(
        "Druckt das Bild viermal, als vier Postkarten auf einem Blatt. Vorschau: "
        "Strg+Umschalt+K oder über die rechte Maustaste, dort auch die Schnittmarken.");
}

QString printerChoiceTip() {
    return QStringLiteral(
        "Ein Klick wechselt zwischen dem Standarddrucker und dem Druckerdialog, der vor jedem "
        "Druck Drucker und Eigenschaften wählen lässt.");
}

// Tells what is in force now, not what a click would bring; printerChoiceTip() explains the click.
QString printerChoice(bool dialog) {
    return dialog ? QStringLiteral("Der Drucker und seine Eigenschaften sind einstellbar")
                  : QStringLiteral("Es wird der Standarddrucker genutzt");
}

QString previewProgress(const QString& name) {
    return QStringLiteral("Vorschau von „%1“ …").arg(name);
}

QString printProgress(const QString& path) {
    return QStringLiteral("„%1“ wird gedruckt …").arg(path);
}

// One arg() call for both, so a "%2" in `button` is not taken for the path's place.
QString previewTitle(const QString& button, const QString& path) {
    return QStringLiteral("Vorschau: %1 – „%2“").arg(button, path);
}

QString sizeToolTip() {
    return QStringLiteral(
        "Schriftgröße in Punkt. Rechtsklick: die größte, die in die Zellen passt.");
}

// Any kind but SingleSheet gets the postcards' wording, so a further PrintKind would need its own
// case here.
QString fitSizeCaption(PrintKind kind) {
    return kind == PrintKind::SingleSheet ? QStringLiteral("Passende Größe für das Blatt")
                                          : QStringLiteral("Passende Größe für die Postkarten");
}

QString ausgabeToolTip() {
    return QStringLiteral("Doppelklick oder Strg+G: Ganzes Bild …");
}

// Built from posterButton(), so the menu entry and the preview's title keep the same words; only
// the entry gets the dots.
QString posterCaption() {
    return posterButton() + QStringLiteral(" …");
}

QString posterButton() {
    return QStringLiteral("Als Plakat drucken");
}

QString saveAsImageCaption() {
    return QStringLiteral("Als Bild speichern …");
}

// The & makes the following "e" the Alt key's letter and is not shown itself.
QString keepPrintedAspectCaption() {
    return QStringLiteral("Seitenverhältnis für den Druck &erhalten");
}

QString besideThePicture(const QString& folder) {
    return QStringLiteral("neben dem Bild: %1").arg(folder);
}

QString inTheShownFolder(const QString& folder) {
    return QStringLiteral("im gezeigten Ordner: %1").arg(folder);
}

QString asPrintedOnASheet() {
    return QStringLiteral("Im Druck auf einem Blatt");
}

}  // namespace WindowTexts
