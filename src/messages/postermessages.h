#pragma once

#include <QSizeF>
#include <QString>

class LetterFit;

/// The poster dialog's wording: its title, captions and the figures it shows, and the progress
/// of a poster's print.
namespace PosterMessages {

/// The print button's context menu entry that opens the dialog.
QString action();
/// The dialog's title for the picture `path`.
QString title(const QString& path);

/// The dialog's captions, each with the letter of its Alt key.
QString acrossCaption();
QString lettersCaption();
QString overlapCaption();
QString planPageCaption();
QString printCaption();
QString previewCaption();
QString cancelCaption();
/// The spin boxes' units.
QString pointsSuffix();
QString millimetresSuffix();
/// The captions of the figures.
QString sheetsCaption();
QString cellCaption();
QString lettersFitCaption();
QString posterCaption();

/// "2 × 3 = 6 Blätter, 4 Zellen Überlappung": the sheets across and down, their count and
/// the cells neighbours share (none on one sheet).
QString sheets(int across, int down, qsizetype overlapCells);
/// "4,1 × 5,9 Punkt": a cell's size.
QString cell(QSizeF points);
/// Whether the letters of `family` at the fit's size fit its cells; the largest size that would
/// where they do not.
QString letters(const QString& family, const LetterFit& fit);
/// "45,2 × 64,0 cm": the poster once glued.
QString poster(QSizeF centimetres);
/// No poster can be laid with these values.
QString notLaid(int across, double overlapMillimetres);

/// The progress dialog while sheet `number` of `count` of `path` is printed.
QString sheetProgress(int number, int count, const QString& path);

}  // namespace PosterMessages
