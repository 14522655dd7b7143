#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

/// How far letters reach, found from their glyphs' outlines rather than from the font's
/// metrics: a second measure of a font, for tests of what the program measures.
namespace OutlineInk {

/// From the leftmost to the rightmost point any of `letters` reaches in `family` (drawn side by
/// side from the same pen position), and from the highest to the lowest, in points per point
/// of size.
QSizeF perPoint(const QString& family, bool bold, bool italic, const QStringList& letters);

/// The largest size, not rounded, at which letters of `perPoint` fit `cell` points.
double largestSize(QSizeF perPoint, QSizeF cell);

/// Whether `found` is the largest multiple of a half point that fits, by the outlines: at most
/// `exact` and within a step of it, both within 2 % for the fonts' rounding; a size below 1
/// point (which prints as 1 point) for none.
bool isLargestStep(std::optional<double> found, double exact);

}  // namespace OutlineInk
