#pragma once

#include "format/progress.h"
#include "printing/printnote.h"

#include <QPrintDialog>
#include <QString>

#include <optional>

class QPrinter;
class QWidget;

/// Qt's printer dialog, whose "Drucken" asks the print system first, off the window's thread.
/// Qt takes the dialog's answer by asking libcups for the chosen printer on the window's thread,
/// which waits minutes on a scheduler that stopped while the dialog was open; here a scheduler
/// that does not answer in time is not asked again, and silence() says why.
class PrinterDialog : public QPrintDialog {
public:
    /// `progress` is run while the print system is asked; see CupsCall.
    PrinterDialog(QPrinter* printer, QWidget* parent, Progress progress);

    /// Why the print system could not be asked when the dialog was taken; nothing when it
    /// answered or was not needed (a file chosen).
    const std::optional<PrintNote>& silence() const { return silence_; }

    void accept() override;

private:
    Progress progress_;
    std::optional<PrintNote> silence_;
};
