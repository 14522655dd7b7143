#pragma once

#include "printing/printkind.h"

#include <QPointF>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

/// Where the grid and its caption go on the sheet: once on the whole sheet, or four times, one
/// copy in each quarter, for four postcards. The one grid walk takes this data, so both prints
/// share every rule of the walk itself.
class PrintLayout {
public:
    /// One move of the printer's pen. CurrentX and CurrentY steps add `offset` to the base
    /// point, a print step prints the text there (with a trailing ";").
    struct Step {
        enum class Move { CurrentX, CurrentY, Print };
        Move move;
        std::int64_t offset = 0;

        bool operator==(const Step&) const = default;
    };

    /// SingleSheet: one grid, E = W. FourPostcards: four grids H = W apart, E = 2W, captions
    /// 3 points larger. `imageExtent` from the preview (0 while empty) and `rowPeriod`
    /// (rowBytes + 1) from the selected file's header; `pictureExtent` is what the picture's
    /// cells need (PictureExtent::needed), so that none falls off its sheet or quarter.
    static PrintLayout forKind(PrintKind kind, std::int64_t imageExtent, std::int64_t rowPeriod,
                               std::int64_t pictureExtent = 0);
    /// The layout of `kind` whose grids are `gridWidth` (W) units wide.
    static PrintLayout forWidth(PrintKind kind, std::int64_t gridWidth);

    /// Plays `steps` on the printer from the base point (baseX, baseY), printing `text` at each
    /// print step.
    static void draw(const std::vector<Step>& steps, PrinterSurface& printer, std::int64_t baseX,
                     std::int64_t baseY, const QString& text);

    /// W: the largest of imageExtent, 8 × rowPeriod and pictureExtent; the width of one grid.
    static std::int64_t gridWidth(std::int64_t imageExtent, std::int64_t rowPeriod,
                                  std::int64_t pictureExtent = 0);

    PrintKind kind() const { return kind_; }
    /// E: the page's width in user units; its height is E + 2.
    std::int64_t pageExtent() const { return pageExtent_; }
    /// H: how far the right-hand and the lower copies lie from the first one (0 for one copy).
    std::int64_t copyOffset() const { return copyOffset_; }
    /// W: the width of one grid.
    std::int64_t gridWidth() const { return gridWidth_; }

    /// Where the copies beside and below the first one lie from it, in user units: (H, 0),
    /// (0, H) and (H, H) for the postcards, none for the single sheet.
    std::vector<QPointF> copyOffsets() const;
    /// This layout placing the first copy of each cell only, for a printer that repeats the
    /// grid itself (PrinterSurface::BeginCopies at copyOffsets()); the captions stay four.
    PrintLayout firstCopyOnly() const;

    /// The single sheet sets CurrentY once per grid row; the postcards set it in every cell.
    bool setsRowY() const { return setsRowY_; }
    /// The moves for one cell, relative to (col, row).
    const std::vector<Step>& cellSteps() const { return cellSteps_; }
    /// The moves for the captions, relative to (0, row + 1).
    const std::vector<Step>& captionSteps() const { return captionSteps_; }

    /// Where a caption of `captionHeight` user units starts whose CurrentY step has `offset`,
    /// after a walk that ended at `walkRow` with `inkedRows` rows down to its last ink: at
    /// walkRow + 1 + offset where it fits wholly above the bottom of its sheet (E + 2) or, for
    /// the upper postcards, above the copies below (H); else moved up just enough to fit, but
    /// never above its grid's last inked row.
    double captionY(std::int64_t offset, std::int64_t walkRow, std::int64_t inkedRows,
                    double captionHeight) const;
    /// How much room a caption of `captionHeight` user units has at its lowest place, right
    /// below its grid's last inked row (`inkedRows` down from the grid's top): the least, over
    /// the captions, of the units left between its bottom there and the bottom of its sheet or
    /// quarter. Negative where one of them cannot stay wholly in its card below the ink.
    double captionRoom(std::int64_t inkedRows, double captionHeight) const;
    /// This layout where its captions fit below the ink (captionRoom not negative); else the
    /// layout of the same kind with the smallest wider grid where they do: the page's extent
    /// grows, so the grid shrinks on paper while the captions keep their size in points and
    /// so take more units. `captionHeight` tells a caption's height in user units with the
    /// page set up for the layout it is given (the printer answers that once its scale is
    /// set). Empty where no width gives room: a caption that grows with the page as fast as
    /// its quarter does.
    std::optional<PrintLayout> roomForCaptions(
        std::int64_t inkedRows,
        const std::function<double(const PrintLayout&)>& captionHeight) const;
    /// Plays the caption steps with `text`, each CurrentY at its captionY.
    void drawCaptions(PrinterSurface& printer, std::int64_t walkRow, std::int64_t inkedRows,
                      double captionHeight, const QString& text) const;
    /// How many points the captions are larger than the grid letters; empty where the captions
    /// keep the grid's size and no FontSize is written for them.
    std::optional<double> captionSizeIncrease() const { return captionSizeIncrease_; }

private:
    /// The bottom edge of the sheet or quarter of the caption whose CurrentY step has `offset`.
    double captionBottom(std::int64_t offset) const;

    PrintKind kind_ = PrintKind::SingleSheet;
    std::int64_t pageExtent_ = 0;
    std::int64_t copyOffset_ = 0;
    std::int64_t gridWidth_ = 0;
    bool setsRowY_ = true;
    std::vector<Step> cellSteps_;
    std::vector<Step> captionSteps_;
    std::optional<double> captionSizeIncrease_;
};
