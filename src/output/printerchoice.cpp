#include "output/printerchoice.h"

namespace PrinterChoice {

QString pick(const QString& defaultPrinter, const QStringList& available) {
    if (!defaultPrinter.isEmpty())
        return defaultPrinter;
    return available.isEmpty() ? QString() : available.first();
}

Settings Settings::of(const QPrinter& printer) {
    Settings settings;
    settings.format = printer.outputFormat();
    settings.printerName = printer.printerName();
    settings.outputFileName = printer.outputFileName();
    settings.pageLayout = printer.pageLayout();
    settings.copies = printer.copyCount();
    settings.collate = printer.collateCopies();
    settings.duplex = printer.duplex();
    settings.color = printer.colorMode();
    settings.order = printer.pageOrder();
    settings.range = printer.printRange();
    settings.fromPage = printer.fromPage();
    settings.toPage = printer.toPage();
    return settings;
}

void Settings::restore(QPrinter& printer) const {
    // The format first: changing it makes the printer anew, and a file name or an empty one
    // changes the format again, so it is set once more after the name.
    printer.setOutputFormat(format);
    if (format == QPrinter::NativeFormat) {
        if (printer.printerName() != printerName)
            printer.setPrinterName(printerName);
    } else {
        printer.setOutputFileName(outputFileName);
        if (printer.outputFormat() != format)
            printer.setOutputFormat(format);
    }
    // A printer's page and options last: taking the printer gives them its defaults.
    printer.setPageLayout(pageLayout);
    printer.setCopyCount(copies);
    printer.setCollateCopies(collate);
    printer.setDuplex(duplex);
    printer.setColorMode(color);
    printer.setPageOrder(order);
    printer.setPrintRange(range);
    printer.setFromTo(fromPage, toPage);
}

}  // namespace PrinterChoice
