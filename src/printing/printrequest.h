#pragma once

#include <QString>

/// What the print panel holds when a print button is pressed.
struct PrintRequest {
    /// Text1: the print text as typed; the letters of the grid and the caption.
    QString rawText;
    /// Combo1: the printer font's name.
    QString fontName;
    /// Combo2: the size in points as typed, read by NumericValue.
    QString sizeText;
    /// Combo3: "normal", "kursiv", "fett" or "fett+kursiv", compared exactly.
    QString styleText;
    /// "Schnittmarken" of Command4's menu: the four postcards get crop marks on the lines that
    /// divide the sheet; the single sheet never has any.
    bool cutMarks = false;
};
