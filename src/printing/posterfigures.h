#pragma once

#include "printing/letterfit.h"
#include "printing/posterplan.h"
#include "printing/printcommand.h"

#include <QSizeF>

#include <cstdint>
#include <optional>

/// The figures of a poster as its dialog shows them and its print lays it out: how many sheets
/// across and down, how many cells neighbours share to cover an overlap given in millimetres,
/// the size of a cell in points and the size of the glued poster in centimetres, on printable
/// areas of a given size. One sheet across is the single sheet itself, as runPoster() prints it.
class PosterFigures {
public:
    /// The overlap a poster is glued by unless the user chose another one.
    static constexpr double kDefaultOverlapMillimetres = 10;
    static constexpr double kPointsPerMillimetre = 72 / 25.4;

    /// The fewest whole cells, at least one, that span `millimetres` across and down with cells
    /// of `cellPoints`.
    static std::int64_t overlapCells(double millimetres, QSizeF cellPoints);

    /// The poster of `region` on `across` sheets whose printable areas measure `areaPoints`,
    /// neighbours sharing the fewest cells that span `overlapMillimetres`. Empty where it
    /// cannot be laid (see PosterPlan::plan), also where no overlap of whole cells spans the
    /// millimetres and leaves a sheet cells of its own.
    static std::optional<PosterFigures> forAcross(const PosterRegion& region, QSizeF areaPoints,
                                                  int across, double overlapMillimetres);
    /// The poster with the fewest sheets across whose cells the letters of `letterPoints`,
    /// measured by `span`, fit across and down; the widest one that can be laid where none
    /// does, and the single sheet where the letters draw nothing.
    static std::optional<PosterFigures> forLetters(const PosterRegion& region, QSizeF areaPoints,
                                                   double overlapMillimetres, double letterPoints,
                                                   const LetterFit::Span& span);

    int across() const { return across_; }
    int down() const { return down_; }
    int count() const { return across_ * down_; }
    /// The cells neighbours share; 0 on the single sheet.
    std::int64_t overlapCells() const { return overlapCells_; }
    /// A cell on the printed sheets, in points.
    QSizeF cellPoints() const { return cellPoints_; }
    /// The region's cells at that size, in centimetres: the poster once glued.
    QSizeF posterCentimetres() const;
    /// Letters of `letterPoints` measured by `span` in these cells.
    LetterFit letters(double letterPoints, const LetterFit::Span& span) const {
        return LetterFit(cellPoints_, letterPoints, span);
    }
    /// What runPoster() takes for this poster; the label is the caller's.
    PosterRequest request() const;

private:
    PosterRegion region_;
    int across_ = 1;
    int down_ = 1;
    std::int64_t overlapCells_ = 0;
    QSizeF cellPoints_;
};
