#pragma once

#include <QString>

#include <optional>

/// Asks the print system whether a queue takes jobs, before a document is sent to it, and
/// whether the last job handed to it was accepted.
namespace PrinterStatus {

/// A German text naming the printer and why it cannot print now (stopped, not accepting
/// jobs, unknown, no name at all), or nothing when it can.
std::optional<QString> problem(const QString& printerName);

/// A German text naming the printer and the print system's reason, when the last request
/// to the print system on this thread failed; nothing when it succeeded. Called right after a
/// job was handed over, it tells whether the job was taken.
std::optional<QString> lastJobError(const QString& printerName);

}  // namespace PrinterStatus
