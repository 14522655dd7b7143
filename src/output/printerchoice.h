#pragma once

#include <QString>
#include <QStringList>

/// Which printer a print goes to when the user has not chosen one: the system's default
/// printer, or its first printer when none is the default. PrinterStatus asks the print
/// system for them.
namespace PrinterChoice {

/// The printer among `available` to use; empty when there is none at all.
QString pick(const QString& defaultPrinter, const QStringList& available);

}  // namespace PrinterChoice
