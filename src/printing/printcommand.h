#pragma once

#include "format/picturefile.h"
#include "format/progress.h"
#include "format/result.h"
#include "printing/printersurface.h"
#include "printing/printkind.h"
#include "printing/printproblem.h"

#include <QString>

#include <cstdint>

struct PrintRequest;

/// The picture a print prints: the file the preview chose and the row estimate it found
/// (0 while there is none).
struct PrintPicture {
    PictureFile file;
    std::int64_t imageExtent = 0;
};

/// "Drucken" and "Drucken 4 Postkarten": print the selected picture as a grid of characters,
/// once on a sheet or four times as four postcards, with the typed text as caption.
namespace PrintCommand {

/// Runs one print of `picture` on `printer` with the panel's values; with `askForPrinter`
/// (printerChoice 1) the printer dialog comes first. The file is opened read-only and closed
/// on every way out. What the printer made of the document comes back as its Outcome (a
/// cancelled print as Discarded); a failure before that discards the document and comes back
/// as the problem. `progress` is told how far the walk has got, out of an estimate of the data
/// records (the file may be longer than the page takes); returning false cancels the print.
Result<PrinterSurface::Outcome, PrintProblem> run(PrintKind kind, const PrintRequest& request,
                                                  const PrintPicture& picture, bool askForPrinter,
                                                  PrinterSurface& printer,
                                                  const Progress& progress = {});

}  // namespace PrintCommand
