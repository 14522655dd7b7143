#pragma once

#include <QString>

struct PrintProblem;

/// The German message for a print that stopped before its document reached the printer.
namespace PrintMessages {

/// `selectedPath` names the picture where the problem is the file's.
QString message(const PrintProblem& problem, const QString& selectedPath);

}  // namespace PrintMessages
