#include "output/printerdialog.h"

#include "output/cupslibrary.h"
#include "output/printerstatus.h"

#include <QPrinter>

#include <utility>

PrinterDialog::PrinterDialog(QPrinter* printer, QWidget* parent, Progress progress)
    : QPrintDialog(printer, parent), progress_(std::move(progress)) {}

void PrinterDialog::accept() {
    silence_.reset();
    // The dialog sets the printer as the user picks it; only a printer needs the scheduler.
    if (printer()->outputFormat() != QPrinter::NativeFormat) {
        QPrintDialog::accept();
        return;
    }
    bool cancelled = false;
    bool silent = false;
    const auto problem =
        PrinterStatus::problem(printer()->printerName(), progress_, &cancelled, &silent);
    if (cancelled) {
        reject();
        return;
    }
    if (!silent) {
        QPrintDialog::accept();
        return;
    }
    silence_ = problem;
    // Qt's questions fail at once now, and the printer keeps what the dialog set on it.
    const auto cups = CupsLibrary::get();
    const CupsLibrary::Unreachable unreachable(cups ? cups.value() : nullptr);
    QPrintDialog::accept();
}
