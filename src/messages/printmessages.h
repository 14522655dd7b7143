#pragma once

#include "format/result.h"
#include "printing/posterplanpage.h"
#include "printing/printersurface.h"
#include "printing/printproblem.h"

#include <QSizeF>
#include <QString>

#include <functional>

class LetterFit;
struct PosterRequest;
struct PrintReport;

/// The German message for a print that stopped before its document reached the printer, and
/// what a print preview tells about the sheet.
namespace PrintMessages {

/// `selectedPath` names the picture where the problem is the file's.
QString message(const PrintProblem& problem, const QString& selectedPath);

/// What the window tells about a print once it is over: the text of its box and whether it
/// warns. The text is empty where nothing is to be told: a job handed over without a note, a
/// cancel in the progress dialog, which the user just saw end.
struct Shown {
    QString text;
    bool warning = false;
};
Shown shown(const Result<PrinterSurface::Outcome, PrintProblem>& result,
            const QString& selectedPath);

/// The outcome's note as the user reads it; empty where it has none.
QString outcome(const PrinterSurface::Outcome& outcome);

/// The line under a print preview's page: the family that really prints, the letters' and the
/// cells' size in points, where the letters run into each other a note that says so with the
/// largest size that fits (LetterFitMessages::previewNote), and how many cut marks the
/// postcards got.
QString previewFacts(const QString& family, const LetterFit& fit, const PrintReport& report);

/// What a poster's preview tells before the sheet's facts: "Plakat: 6 Blätter, 2 quer × 3 hoch,
/// dazu eine Seite mit dem Plan."
QString posterFacts(const PrintReport& report, bool planPage);

/// The label in the top band of a poster's sheet: "Blatt 2 von 6 – Reihe 1, Spalte 2".
QString posterSheet(int number, int count, int row, int column);

/// Gives `poster` its words: each sheet's label and, for the plan page, its heading and the
/// sheets' places. `printablePoints` tells the printable area of a sheet in points for the
/// poster's size; it is asked when the plan page is drawn, after any printer dialog.
void wordPoster(PosterRequest& poster, std::function<QSizeF()> printablePoints);

/// The heading of a poster's plan page: "Plan: 6 Blätter, 2 quer × 3 hoch – Plakat 42,0 × 88,3 cm",
/// the size from a sheet's printable area of `printablePoints`; without it where that is empty.
QString posterPlanHeading(const PosterPlanPage::Poster& poster, QSizeF printablePoints);

/// A sheet's place under its number on the plan page: "Reihe 1, Spalte 2".
QString posterPlanPlace(int row, int column);

/// A size in points as the panel's list writes it: "10", "6,5".
QString points(double value);

}  // namespace PrintMessages
