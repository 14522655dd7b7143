#pragma once

#include "format/picturefile.h"
#include "format/result.h"
#include "preview/preview.h"
#include "printing/printersurface.h"
#include "printing/printproblem.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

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

/// What the window tells of an outcome (PrintMessages::outcome); empty where it tells nothing.
QString said(const PrinterSurface::Outcome& outcome);
/// A printer's failure as the user reads it (OutputMessages::failure).
QString said(const PrintNote& failure);

/// Success where the preview met no problem; otherwise a failure showing its message.
testing::AssertionResult completed(const PreviewResult& result);
/// Success where the print reached the printer and was printed; otherwise a failure showing
/// what became of it.
testing::AssertionResult printed(const PrintResult& result, const QString& selectedPath);

/// Success where `message` names `path` and holds every one of `parts`.
testing::AssertionResult mentions(const QString& message, const QString& path,
                                  const QStringList& parts);

}  // namespace ResultTexts

void PrintTo(const PictureFile& picture, std::ostream* out);
void PrintTo(const PreviewProblem& problem, std::ostream* out);
void PrintTo(const PreviewResult& result, std::ostream* out);
