#pragma once

#include "format/progress.h"
#include "output/cupscall.h"
#include "printing/printnote.h"

#include <QString>
#include <QStringList>

#include <optional>

/// Asks the print system which queues there are and whether one takes jobs, before a document
/// is sent to it. Every question goes through CupsCall: it never blocks the window for longer
/// than the print system takes to answer, and never beyond CupsCall::kAnswerWithin.
namespace PrinterStatus {

/// What the print system said about its queues.
struct Queues {
    /// False where it could not be asked; `unanswered` then says why.
    bool answered = false;
    PrintNote unanswered;
    /// True where the user cancelled the question.
    bool cancelled = false;
    /// True where the scheduler took the question but gave no answer in time.
    bool silent = false;
    QStringList names;
    /// The default queue; empty where there is none.
    QString defaultName;
    /// The queue a print goes to (PrinterChoice::pick) and why it cannot take a job now.
    QString chosen;
    std::optional<PrintNote> chosenProblem;
};

/// Asks for the queues, the default one and the state of the one a print would go to.
Queues queues(const Progress& progress = {});

/// Why the printer cannot print now (stopped, not accepting
/// jobs, unknown, no name at all, no print system answering), or nothing when it can.
/// `cancelled` is set when the user cancelled the question, `silent` when the scheduler gave
/// no answer in time.
std::optional<PrintNote> problem(const QString& printerName, const Progress& progress = {},
                                 bool* cancelled = nullptr, bool* silent = nullptr);

/// Why the print system cannot be asked, for a CupsCall that ended without an answer.
PrintNote unanswered(CupsCall::End end, const QString& detail);

}  // namespace PrinterStatus
