#pragma once

#include "format/result.h"
#include "printing/printkind.h"
#include "printing/printproblem.h"

#include <QSizeF>

#include <cstdint>
#include <functional>
#include <optional>

/// Whether a print's letters fit their cells, and the largest size at which they would.
///
/// Letters run into each other when the ink of one reaches the ink of its neighbour: across,
/// when the letters' ink spans, from the leftmost edge any of them reaches to the rightmost,
/// more than a cell's width; down, when it spans more than a cell's height. The span of the
/// letters in the font that really prints comes from whoever knows that font (the printer's
/// fonts lie above this layer).
struct PrintPicture;

class LetterFit {
public:
    /// The sizes a fitting size is chosen from: every multiple of this, in points.
    static constexpr double kStep = 0.5;

    /// How far the letters' ink spans at a size in points, across and down, in points, as the
    /// printer draws that size; an empty size where the letters draw nothing.
    using Span = std::function<QSizeF(double points)>;

    /// A cell of the scale (0, 0)-(E, E + 2) on a printable area of `areaPoints`: width / E by
    /// height / (E + 2) points.
    static QSizeF cellSize(QSizeF areaPoints, std::int64_t pageExtent);
    /// A cell of a scale `sheetWidth` by `sheetHeight` units wide and high on a printable area
    /// of `areaPoints` (with cut marks the sheet holds the band around the cards).
    static QSizeF cellSize(QSizeF areaPoints, double sheetWidth, double sheetHeight);
    /// E of a print of `kind` of `picture`, as the print lays it out (the file's header and
    /// how far its inked cells reach), without walking the grid; why the file cannot be read
    /// where it cannot.
    static Result<std::int64_t, PrintProblem> pageExtent(PrintKind kind,
                                                         const PrintPicture& picture);

    /// Letters of `letterPoints` in cells of `cellPoints`, their ink measured by `span`.
    LetterFit(QSizeF cellPoints, double letterPoints, const Span& span);

    QSizeF cell() const { return cell_; }
    double letterPoints() const { return letterPoints_; }
    /// The letters' ink span at letterPoints().
    QSizeF ink() const { return ink_; }
    /// True where the letters draw nothing (an empty text): the page stays blank.
    bool blank() const { return blank_; }
    /// True where the letters reach into their neighbours' ink.
    bool overlaps() const { return overlaps_; }
    /// The largest multiple of kStep at which the letters fit, at most PrintFont::kMaxSize;
    /// empty where not even kStep does (or the letters draw nothing).
    const std::optional<double>& largestFitting() const { return largestFitting_; }

private:
    bool fitsAt(const Span& span, double points) const;

    QSizeF cell_;
    double letterPoints_;
    QSizeF ink_;
    bool blank_ = false;
    bool overlaps_ = false;
    std::optional<double> largestFitting_;
};
