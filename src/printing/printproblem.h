#pragma once

#include "format/fileerror.h"
#include "printing/printnote.h"

#include <QString>

/// Why a print stopped before its document reached the printer. Nothing of it was printed.
struct PrintProblem {
    enum class Kind {
        /// No file has been clicked yet.
        NoPicture,
        /// The print text gives more letters than the 16-bit cycleLength counts; `count` says
        /// how many.
        TextTooLong,
        /// The size reads as 0 or less; `sizeText` is what was typed.
        SizeNotPositive,
        /// The size is not finite or above PrintFont::kMaxSize.
        SizeTooLarge,
        /// The picture file could not be opened or read; `file` says why.
        File,
        /// The printer failed while the page was drawn; `printer` is its own report.
        Printer,
        /// No poster of `count` sheets across can be laid: the overlap leaves a sheet no cells
        /// of its own, or the sheets down would run past any wall.
        PosterNotLaid,
    };
    Kind kind = Kind::NoPicture;
    FileError file;
    QString sizeText;
    qsizetype count = 0;
    PrintNote printer;
};
