/*
 * Tells how the letters of a print sit in their cells, from the measures a LetterFit holds. The
 * three notes for preview, size search and finished print test for a blank text first, since
 * without letters neither overlap nor size has a meaning. Where letters overlap, they end with the
 * same clause on the largest fitting size.
 */
#include "messages/letterfitmessages.h"

#include "printing/letterfit.h"

#include <QLocale>

#include <cmath>

namespace LetterFitMessages {

namespace {

// A letter that reaches over this many cells or more darkens its neighbours' cells wholly.
constexpr double kSeveralCells = 3;

// Gives a clause, not a sentence: it starts in lower case because the callers put it after a
// semicolon or "und".
QString whatFits(const LetterFit& fit) {
    if (const auto& size = fit.largestFitting()) {
        return QStringLiteral("passend wären höchstens %1 Punkt: Rechtsklick auf die Größe.")
            .arg(sizeText(*size));
    }
    return QStringLiteral(
               "nicht einmal %1 Punkt passen: Das Bild hat zu viele Zellen für die "
               "Seite.")
        .arg(sizeText(LetterFit::kStep));
}

}  // namespace

QString sizeText(double points) {
    const QLocale german(QLocale::German);
    const bool whole = std::floor(points) == points;
    // The condition is read as (below 10 or not whole) ? 1 : 0, so 8 gives "8,0", 24 gives "24"
    // and 10.5 gives "10,5".
    return german.toString(points, 'f', points < 10 || !whole ? 1 : 0);
}

QString previewNote(const LetterFit& fit) {
    if (fit.blank()) {
        return QStringLiteral("Der Drucktext ist leer: Die Seite bleibt weiß.");
    }
    if (!fit.overlaps()) {
        return {};
    }
    return QStringLiteral("Die Buchstaben sind größer als die Zellen und laufen ineinander; ") +
           whatFits(fit);
}

QString noFittingSize(const LetterFit& fit) {
    if (fit.blank()) {
        return QStringLiteral(
            "Der Drucktext ist leer: Ohne Buchstaben gibt es keine Größe, die passen müsste. "
            "Bitte zuerst einen Text eingeben.");
    }
    const QLocale german(QLocale::German);
    return QStringLiteral("Keine Größe passt: Die Zellen messen %1 × %2 Punkt, und ")
               .arg(german.toString(fit.cell().width(), 'f', 2),
                    german.toString(fit.cell().height(), 'f', 2)) +
           whatFits(fit);
}

QString afterPrint(const LetterFit& fit) {
    if (fit.blank()) {
        return QStringLiteral(
            "Die Seite bleibt weiß: Der Drucktext ist leer, so steht weder in den Zellen noch "
            "darunter ein Buchstabe. Für ein Bild aus Buchstaben bitte einen Text eingeben.");
    }
    if (!fit.overlaps()) {
        return {};
    }
    const QLocale german(QLocale::German);
    // A cell without width or height would divide by zero; that direction then counts as 0 cells.
    const double across = fit.cell().width() > 0 ? fit.ink().width() / fit.cell().width() : 0;
    const double down = fit.cell().height() > 0 ? fit.ink().height() / fit.cell().height() : 0;
    // The worse direction decides: ink of 12 × 9 points in cells of 3 × 4.5 reaches over 4 cells
    // across and 2 down, so the text says 4.
    const double cells = std::max(across, down);
    // Compared before rounding: 2.9 cells still get the wording without a number.
    QString page = cells >= kSeveralCells
                       ? QStringLiteral(
                             "Auf der Seite reicht jeder Buchstabe über etwa %1 Zellen, die "
                             "Buchstaben laufen ineinander und decken das Bild als Fläche zu")
                             .arg(german.toString(std::round(cells), 'f', 0))
                       : QStringLiteral("Auf der Seite laufen die Buchstaben ineinander");
    return page +
           QStringLiteral(": %1 Punkt sind zu groß für Zellen von %2 × %3 Punkt; ")
               .arg(sizeText(fit.letterPoints()), german.toString(fit.cell().width(), 'f', 1),
                    german.toString(fit.cell().height(), 'f', 1)) +
           whatFits(fit);
}

}  // namespace LetterFitMessages
