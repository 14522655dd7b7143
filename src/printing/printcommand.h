#pragma once

#include "format/picturefile.h"
#include "format/progress.h"
#include "format/result.h"
#include "printing/posterplan.h"
#include "printing/posterplanpage.h"
#include "printing/printersurface.h"
#include "printing/printkind.h"
#include "printing/printproblem.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

struct PrintReport;
struct PrintRequest;

/// The picture a print prints: the file the preview chose and the row estimate it found
/// (0 while there is none).
struct PrintPicture {
    PictureFile file;
    std::int64_t imageExtent = 0;
};

/// A poster of the single sheet's grid: how many sheets across, how many cells neighbours share,
/// and each sheet's label ("sheet 2 of 6, row 1, column 2", worded by the caller).
struct PosterRequest {
    int across = 2;
    std::int64_t overlapCells = 2;
    /// Whether a page with the plan of the sheets (their numbers in their places) comes after
    /// the sheets.
    bool planPage = false;
    /// The label of sheet `number` of `count`, in `row` and `column` (all from 1).
    std::function<QString(int number, int count, int row, int column)> label;
    /// Told before sheet `number` of `count` is walked, for a progress that counts sheets.
    std::function<void(int number, int count)> sheetBegun;
    /// The plan page's heading from the poster's count, arrangement and size in printable areas
    /// of a sheet, worded by the caller, who knows the printer's page; none where empty.
    std::function<QString(const PosterPlanPage::Poster& poster)> planHeading;
    /// A sheet's place on the plan page, under its number ("row 1, column 2"); none where empty.
    std::function<QString(int row, int column)> planPlace;
};

/// What a poster of the single sheet tiles: the cells of its grid that hold the picture and its
/// caption, on a single sheet of extent `pageExtent` as the printer lays it out.
struct PosterRegion {
    PosterPlan::Cells cells;
    std::int64_t pageExtent = 0;
};

/// "Drucken" and "Drucken 4 Postkarten": print the selected picture as a grid of characters,
/// once on a sheet or four times as four postcards, with the typed text as caption.
namespace PrintCommand {

/// Runs one print of `picture` on `printer` with the panel's values; with `askForPrinter`
/// (printerChoice 1) the printer dialog comes first. The file is opened read-only and closed
/// on every way out. What the printer made of the document comes back as its Outcome (a
/// cancelled print as Discarded); a failure before that discards the document and comes back
/// as the problem. `progress` is told how far the print has got: while the file is measured
/// (only a large one, out of its records), then while the grid is walked (out of an estimate
/// of the data records, the file may be longer than the page takes); returning false cancels
/// the print. A print that reaches its end tells `report`, where given, what it laid out.
///
/// The postcards get cut marks where `request.cutMarks` asks for them; the single sheet never.
Result<PrinterSurface::Outcome, PrintProblem> run(PrintKind kind, const PrintRequest& request,
                                                  const PrintPicture& picture, bool askForPrinter,
                                                  PrinterSurface& printer,
                                                  const Progress& progress = {},
                                                  PrintReport* report = nullptr);

/// The single sheet's print as a poster of `poster.across` sheets side by side (one across is
/// the single sheet itself): one document, a page per sheet, each page finished before the next
/// is begun. The same rules as run(); progress counts over all sheets. With `poster.planPage`
/// the plan of the sheets (PosterPlanPage) follows them as one more page and one more step.
Result<PrinterSurface::Outcome, PrintProblem> runPoster(const PosterRequest& poster,
                                                        const PrintRequest& request,
                                                        const PrintPicture& picture,
                                                        bool askForPrinter, PrinterSurface& printer,
                                                        const Progress& progress = {},
                                                        PrintReport* report = nullptr);

/// The region runPoster() tiles for `request` and `picture` on `printer` (without its printer
/// dialog), found by the same steps; nothing reaches the printer. With PosterPlan::plan() of
/// it, a dialog's figures are the print's.
Result<PosterRegion, PrintProblem> posterRegion(const PrintRequest& request,
                                                const PrintPicture& picture,
                                                PrinterSurface& printer);

/// E of a print of `kind` of `picture` as the print plans it before the printer dialog: from the
/// file's header and how far its ink reaches (the captions' room, which the chosen printer's
/// page decides, not counted).
Result<std::int64_t, PrintProblem> plannedPageExtent(PrintKind kind, const PrintPicture& picture);

/// Why run() would stop before anything reaches the printer, as far as it shows without
/// walking the picture: the panel's values, no picture chosen, a file that cannot be opened
/// or whose header cannot be read. Empty where the print can begin.
std::optional<PrintProblem> check(const PrintRequest& request, const PictureFile& picture);

}  // namespace PrintCommand
