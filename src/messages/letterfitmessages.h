#pragma once

#include <QString>

class LetterFit;

/// What the print panel, a preview and a finished print tell about the letters against their
/// cells: a blank page, letters that run into each other, and the size that would fit.
namespace LetterFitMessages {

/// A size as the size box writes it: one decimal below 10 ("3,5", "6,0"), none from 10 on
/// unless it has one ("10", "12,5").
QString sizeText(double points);

/// For the preview's facts line: empty where the letters fit; else that they run into each
/// other and the largest size that fits, with how to get it, or that none does.
QString previewNote(const LetterFit& fit);

/// "Passende Größe" found none: the text is empty, or not even LetterFit::kStep fits.
QString noFittingSize(const LetterFit& fit);

/// After a print: empty where the letters fit; else what the page will show (blank, or
/// letters running into one another) and what to do about it.
QString afterPrint(const LetterFit& fit);

}  // namespace LetterFitMessages
