#pragma once

#include "printing/printersurface.h"

#include <cstdint>
#include <functional>

struct PrintRequest;
struct WindowState;

/// "Drucken" and "Drucken 4 Postkarten": print the selected picture as a grid of characters,
/// once on a sheet or four times as four postcards, with the typed text as caption.
class PrintCommand {
public:
    enum class Kind {
        /// "Drucken": one grid on the whole sheet.
        SingleSheet,
        /// "Drucken 4 Postkarten": four grids, one in each quarter of the sheet.
        FourPostcards,
    };

    /// Told now and then how far the walk has got, `done` out of `total` data records (the
    /// total is an estimate: the file may be longer than the page takes). Returning false
    /// cancels the print: the document is discarded and nothing is printed.
    using Progress = std::function<bool(std::int64_t done, std::int64_t total)>;

    /// Runs one print on `printer` with the panel's values and the window's state. The file is
    /// opened read-only and closed on every way out. A failure (the file cannot be opened or
    /// read, a size that reads as 0 or less, a text too long, a printer that cannot be used)
    /// discards the document and comes back as Failed with a German message naming the file or
    /// the printer; a cancelled print comes back as Discarded.
    static PrinterSurface::Outcome run(Kind kind, const PrintRequest& request,
                                       const WindowState& state, PrinterSurface& printer,
                                       const Progress& progress = {});
};
