#include "output/printerchoice.h"

#include <QPrinterInfo>

QString PrinterChoice::pick(const QString& defaultPrinter, const QStringList& available) {
    if (!defaultPrinter.isEmpty())
        return defaultPrinter;
    return available.isEmpty() ? QString() : available.first();
}

QString PrinterChoice::systemPrinter() {
    const QPrinterInfo standard = QPrinterInfo::defaultPrinter();
    return pick(standard.isNull() ? QString() : standard.printerName(),
                QPrinterInfo::availablePrinterNames());
}
