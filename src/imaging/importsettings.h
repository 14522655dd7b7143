#pragma once

#include <QSizeF>
#include <QString>

#include <optional>

/// How the grey levels become dots.
enum class Dithering {
    /// Each dot on its own: darker than the threshold is inked.
    None,
    /// Error diffusion to four neighbours (7, 3, 5, 1 sixteenths).
    FloydSteinberg,
    /// Error diffusion of six eighths to six neighbours; lighter, with more contrast.
    Atkinson,
    /// An 8 × 8 Bayer matrix: a regular pattern that needs no neighbours.
    Ordered8x8,
};

/// What the import dialog and the command line choose. The defaults are the dialog's first
/// ones, so that the command line without options gives the same file.
struct ImportSettings {
    /// The kind tag of the file made: "sty", "kif" (flowing rows) or "dov", "arb", "kle".
    QString kind = QStringLiteral("sty");
    /// Dots across; empty: the source's width, at most kDefaultWidth.
    std::optional<int> width;
    /// Rows scaled so that the printed grid, with its tall cells, shows the source's
    /// proportions; off: the rows keep the width's scale (square dots on screen).
    bool keepPrintedAspect = true;
    /// 0 … 255; empty: Otsu's threshold of the scaled picture.
    std::optional<int> threshold;
    Dithering dithering = Dithering::FloydSteinberg;
    /// Light parts inked instead of dark ones.
    bool invert = false;
    /// Header byte 3: 'H' or 'Q'.
    char orientation = 'H';
    /// The title as typed; empty: from the source's file name.
    std::optional<QString> title;
    /// The printable area of the sheet the rows are kept for, in points: A4 upright with the
    /// printer's usual margins of 10 points unless a printer's own is known.
    QSizeF printableArea{575.0, 822.0};

    static constexpr int kDefaultWidth = 256;
    bool operator==(const ImportSettings&) const = default;
};
