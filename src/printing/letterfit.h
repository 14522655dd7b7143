#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

/// Whether a print's letters fit their cells, for a preview to tell before paper is used.
///
/// A letter of s points takes an em square of s × s points; it fits a cell when neither side of
/// the cell is shorter. Larger letters run into their neighbours.
class LetterFit {
public:
    /// A cell of the scale (0, 0)-(E, E + 2) on a printable area of `areaPoints`: width / E by
    /// height / (E + 2) points.
    static QSizeF cellSize(QSizeF areaPoints, std::int64_t pageExtent);

    /// Letters of `letterPoints` in cells of `cellPoints`; `sizeList` holds the sizes the panel
    /// offers, as it writes them ("6,5"), read by NumericValue.
    LetterFit(QSizeF cellPoints, double letterPoints, const QStringList& sizeList);

    QSizeF cell() const { return cell_; }
    double letterPoints() const { return letterPoints_; }
    /// True where the letters are larger than the cells.
    bool overlaps() const { return !fits(letterPoints_); }
    /// The largest size of the list that fits, as the list writes it; empty where none does.
    const std::optional<QString>& largestFitting() const { return largestFitting_; }

private:
    bool fits(double points) const;

    QSizeF cell_;
    double letterPoints_;
    std::optional<QString> largestFitting_;
};
