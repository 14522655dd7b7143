#pragma once

#include <QString>

class LetterFit;
struct PrintProblem;
struct PrintReport;

/// The German message for a print that stopped before its document reached the printer, and
/// what a print preview tells about the sheet.
namespace PrintMessages {

/// `selectedPath` names the picture where the problem is the file's.
QString message(const PrintProblem& problem, const QString& selectedPath);

/// The line under a print preview's page: the family that really prints, the letters' and the
/// cells' size in points, where the letters run into each other a note that says so with the
/// largest size that fits (LetterFitMessages::previewNote), and how many cut marks the
/// postcards got.
QString previewFacts(const QString& family, const LetterFit& fit, const PrintReport& report);

/// A size in points as the panel's list writes it: "10", "6,5".
QString points(double value);

}  // namespace PrintMessages
