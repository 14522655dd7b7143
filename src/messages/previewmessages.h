#pragma once

#include <QString>

struct PreviewProblem;

/// The German message for a preview that stopped, naming the file.
namespace PreviewMessages {

QString message(const PreviewProblem& problem, const QString& selectedPath);

/// The info line's tooltip: what its items are.
QString infoLineToolTip();

}  // namespace PreviewMessages
