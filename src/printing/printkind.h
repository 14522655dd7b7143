#pragma once

/// The two prints of a picture.
enum class PrintKind {
    /// "Drucken": one grid on the whole sheet.
    SingleSheet,
    /// "Drucken 4 Postkarten": four grids, one in each quarter of the sheet.
    FourPostcards,
};
