#pragma once

#include "format/picturefile.h"
#include "format/result.h"
#include "preview/preview.h"
#include "printing/printersurface.h"
#include "printing/printproblem.h"

#include <QString>

#include <ostream>

/// Reading what the preview and the print commands hand back, in a test: the German message
/// the window would show, and failure output that names what was found.
namespace ResultTexts {

using PrintResult = Result<PrinterSurface::Outcome, PrintProblem>;

/// PreviewMessages::message of the problem, naming the result's file; empty without a problem.
QString message(const PreviewResult& result);

/// The printer's own message where the print reached it, otherwise PrintMessages::message of
/// the problem, naming `selectedPath`.
QString message(const PrintResult& result, const QString& selectedPath);

/// The print as the window sees it: the printer's outcome, or Failed with the problem's
/// German message.
PrinterSurface::Outcome outcome(const PrintResult& result, const QString& selectedPath);

}  // namespace ResultTexts

void PrintTo(const PictureFile& picture, std::ostream* out);
void PrintTo(const PreviewProblem& problem, std::ostream* out);
void PrintTo(const PreviewResult& result, std::ostream* out);
