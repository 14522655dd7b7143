#pragma once

#include "printing/cutmarks.h"

#include <cstdint>
#include <optional>

/// How the single sheet's grid is shared out over the sheets of a poster. Only the part of the
/// grid that holds the picture and its caption is tiled; every sheet shows a window of whole
/// cells of it, enlarged alike, so the cells keep the single sheet's shape and every seam runs
/// between two cells. Neighbouring sheets repeat `overlap` cells, which is where they are glued;
/// a band around each sheet's cells, like the cut marks' band, takes its label and its marks.
class PosterPlan {
public:
    /// The most sheets across a poster takes.
    static constexpr int kMaxAcross = 8;
    /// The most rows of sheets: far beyond any wall, and the sheets' count stays an int.
    static constexpr int kMaxDown = 1000;

    /// Cells of the single sheet's grid: columns left to right - 1, rows top to bottom - 1.
    struct Cells {
        std::int64_t left = 0;
        std::int64_t top = 0;
        std::int64_t right = 0;
        std::int64_t bottom = 0;
        bool contains(double x, double y) const {
            return x >= static_cast<double>(left) && x < static_cast<double>(right) &&
                   y >= static_cast<double>(top) && y < static_cast<double>(bottom);
        }
        bool operator==(const Cells&) const = default;
    };

    /// One sheet: its number (1 on), its row and column (1 on), the cells it shows and the
    /// scale that lays them with its band on the printable area.
    struct Sheet {
        int number = 0;
        int row = 0;
        int column = 0;
        Cells cells;
        CutMarks::Area scale{};
    };

    /// The plan of `region` (the cells to tile, of a single sheet of extent `pageExtent`) over
    /// `across` sheets side by side, neighbours sharing `overlap` cells; the sheets down follow
    /// from the cells' shape. Empty where `across` lies outside 1 to kMaxAcross, the region is
    /// empty, or the overlap leaves a sheet nothing of its own.
    static std::optional<PosterPlan> plan(Cells region, std::int64_t pageExtent, int across,
                                          std::int64_t overlap);
    /// The plan with the fewest sheets across whose cells are at least `cellPoints` wide, a
    /// cell of the single sheet being `sheetCellPoints` wide; the widest one (kMaxAcross) where
    /// none is. Empty where no plan exists.
    static std::optional<PosterPlan> forCellWidth(Cells region, std::int64_t pageExtent,
                                                  std::int64_t overlap, double sheetCellPoints,
                                                  double cellPoints);

    int across() const { return across_; }
    int down() const { return down_; }
    int count() const { return across_ * down_; }
    /// Sheet `index`, 0 ≤ index < count(), row by row from the top left.
    Sheet sheet(int index) const;
    /// How many times a cell is larger than on the single sheet, across and down alike.
    double enlargement() const;
    /// The band around a sheet's cells, in user units across and down.
    double bandAcross() const;
    double bandDown() const;
    const Cells& region() const { return region_; }
    std::int64_t overlap() const { return overlap_; }
    std::int64_t cellsAcross() const { return cellsAcross_; }
    std::int64_t cellsDown() const { return cellsDown_; }

private:
    /// A sheet's width and height in user units, band included.
    double unitsAcross() const;
    double unitsDown() const;

    Cells region_;
    std::int64_t pageExtent_ = 0;
    int across_ = 0;
    int down_ = 0;
    std::int64_t overlap_ = 0;
    std::int64_t cellsAcross_ = 0;
    std::int64_t cellsDown_ = 0;
};
