#pragma once

#include "printing/letterfit.h"

#include <QFont>
#include <QSizeF>
#include <QString>

#include <vector>

struct PrintRequest;

/// How far the letters of a print reach, measured in the font that really prints them: the
/// family the printer resolves the panel's font name to, in its style, with the system's
/// fallback for letters it lacks, at the printer's resolution.
class LetterInk {
public:
    /// The grid's letters of `request` (its text as the grid prints it, blanks as "#"), measured
    /// at `dpi` dots per inch.
    LetterInk(const PrintRequest& request, int dpi);

    /// The letters' ink at `points` (drawn at the nearest size the printer draws), as
    /// LetterFit takes it: from the leftmost to the rightmost edge any letter reaches from its
    /// pen position, and from the highest to the lowest above and below the baseline.
    QSizeF span(double points) const;
    /// span() for LetterFit.
    LetterFit::Span spanFunction() const {
        return [this](double points) { return span(points); };
    }

private:
    QFont font_;
    int dpi_;
    std::vector<QString> letters_;
};
