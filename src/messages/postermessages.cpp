/*
 * Supplies the texts for printing a picture as a poster of several sheets: the captions of its
 * controls, the facts about the chosen layout, and the progress while printing. The captions are
 * fixed, while the facts are made anew from the values passed in. Sizes of letters are formatted
 * by PrintMessages and LetterFitMessages, so they read as in the other messages; measures of cells
 * and poster get one decimal here.
 */
#include "messages/postermessages.h"

#include "messages/letterfitmessages.h"
#include "messages/printmessages.h"
#include "messages/windowtexts.h"
#include "printing/letterfit.h"

#include <QLocale>

namespace {

QString oneDecimal(double value) {
    return QLocale(QLocale::German).toString(value, 'f', 1);
}

}  // namespace

namespace PosterMessages {

QString action() {
    return WindowTexts::posterCaption();
}

QString title(const QString& path) {
    return QStringLiteral("Als Plakat drucken – „%1“").arg(path);
}

// In Qt the "&" makes the next letter the Alt shortcut. The captions here use q, l, b, P, D and V,
// so a further one needs another letter to stay unambiguous.
QString acrossCaption() {
    return QStringLiteral("Blätter &quer:");
}

QString lettersCaption() {
    return QStringLiteral("Oder &lesbare Schriftgröße:");
}

QString overlapCaption() {
    return QStringLiteral("Ü&berlappung zum Kleben:");
}

QString planPageCaption() {
    return QStringLiteral("&Plan der Blätter als letzte Seite");
}

QString printCaption() {
    return QStringLiteral("&Drucken");
}

QString previewCaption() {
    return QStringLiteral("&Vorschau …");
}

QString cancelCaption() {
    return QStringLiteral("Abbrechen");
}

// Starts with a space because a suffix is set right behind the number; the millimetres do the
// same.
QString pointsSuffix() {
    return QStringLiteral(" Punkt");
}

QString millimetresSuffix() {
    return QStringLiteral(" mm");
}

QString sheetsCaption() {
    return QStringLiteral("Blätter:");
}

QString cellCaption() {
    return QStringLiteral("Zelle:");
}

QString lettersFitCaption() {
    return QStringLiteral("Buchstaben:");
}

QString posterCaption() {
    return QStringLiteral("Plakat:");
}

// Three across and two down with two cells of overlap give "3 × 2 = 6 Blätter, 2 Zellen
// Überlappung"; one sheet and one cell take the singular.
QString sheets(int across, int down, qsizetype overlapCells) {
    const QString count =
        QStringLiteral("%1 × %2 = %3 %4")
            .arg(QString::number(across), QString::number(down), QString::number(across * down),
                 across * down == 1 ? QStringLiteral("Blatt") : QStringLiteral("Blätter"));
    // Without overlap the second half is left out rather than shown as 0.
    if (overlapCells <= 0) {
        return count;
    }
    return QStringLiteral("%1, %2 %3 Überlappung")
        .arg(count, QString::number(overlapCells),
             overlapCells == 1 ? QStringLiteral("Zelle") : QStringLiteral("Zellen"));
}

QString cell(QSizeF points) {
    return QStringLiteral("%1 × %2 Punkt")
        .arg(oneDecimal(points.width()), oneDecimal(points.height()));
}

QString letters(const QString& family, const LetterFit& fit) {
    // Must come first: without letters there is no size worth naming.
    if (fit.blank()) {
        return QStringLiteral("Der Drucktext ist leer: Die Blätter bleiben weiß.");
    }
    const QString size = PrintMessages::points(fit.letterPoints());
    if (!fit.overlaps()) {
        return QStringLiteral("„%1“ in %2 Punkt passt in die Zellen.").arg(family, size);
    }
    // Empty when no size fits, which leads to the last sentence.
    if (const auto largest = fit.largestFitting()) {
        return QStringLiteral(
                   "„%1“ in %2 Punkt läuft ineinander; passend wären höchstens %3 "
                   "Punkt.")
            .arg(family, size, LetterFitMessages::sizeText(*largest));
    }
    return QStringLiteral("„%1“ in %2 Punkt läuft ineinander; keine Größe passt in die Zellen.")
        .arg(family, size);
}

QString poster(QSizeF centimetres) {
    return QStringLiteral("%1 × %2 cm (Breite × Höhe)")
        .arg(oneDecimal(centimetres.width()), oneDecimal(centimetres.height()));
}

QString notLaid(int across, double overlapMillimetres) {
    // PrintMessages::points() serves only to format the number here; the unit mm comes from the
    // sentence.
    return QStringLiteral(
               "Mit %1 Blättern quer und %2 mm Überlappung lässt sich kein Plakat "
               "anlegen: Bitte weniger Überlappung oder andere Blätter wählen.")
        .arg(QString::number(across), PrintMessages::points(overlapMillimetres));
}

QString sheetProgress(int number, int count, const QString& path) {
    // `number` is shown as given, so the caller has to count from 1 for the last sheet to read "6
    // von 6".
    return QStringLiteral("Blatt %1 von %2 von „%3“ wird gedruckt …")
        .arg(QString::number(number), QString::number(count), path);
}

}  // namespace PosterMessages
