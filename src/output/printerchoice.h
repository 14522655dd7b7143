#pragma once

#include <QPageLayout>
#include <QPrinter>
#include <QString>
#include <QStringList>

/// Which printer a print goes to and with what: the printer the system gives when the user has
/// not chosen one, and what the user chose in the printer dialog. PrinterStatus asks the print
/// system for the printers.
namespace PrinterChoice {

/// The printer among `available` to use: the system's default printer, or its first printer
/// when none is the default; empty when there is none at all.
QString pick(const QString& defaultPrinter, const QStringList& available);

/// What the printer dialog may change on a printer, taken before the dialog opens. Qt's dialog
/// sets each change on the printer as the user makes it, "Abbrechen" included; a dialog left
/// that way is undone with restore(), so that it changes no earlier choice.
struct Settings {
    QPrinter::OutputFormat format = QPrinter::NativeFormat;
    QString printerName;
    QString outputFileName;
    QPageLayout pageLayout;
    int copies = 1;
    bool collate = false;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QPrinter::ColorMode color = QPrinter::Color;
    QPrinter::PageOrder order = QPrinter::FirstPageFirst;
    QPrinter::PrintRange range = QPrinter::AllPages;
    int fromPage = 0;
    int toPage = 0;

    static Settings of(const QPrinter& printer);
    /// Gives `printer` these settings again.
    void restore(QPrinter& printer) const;
};

}  // namespace PrinterChoice
