/*
 * Asks CUPS for its queues, or for one queue by name, and turns what comes back into PrintNotes.
 * queues() and problem() each hand CupsCall::run() a work that writes into a shared result, and
 * they read that result only when the call ended as Done; for other ends unanswered() makes the
 * note and the result is left alone. Both judge a queue with problemOf(), from the options libcups
 * gives for it.
 */
#include "output/printerstatus.h"

#include "output/cupscall.h"
#include "output/cupslibrary.h"
#include "output/printerchoice.h"

#include <QByteArray>

#include <memory>

namespace {

QString option(const CupsLibrary& cups, const cups_dest_t* dest, const char* name) {
    // A null pointer becomes an empty string, so an option that is not there matches neither test
    // in problemOf() and does not count against the queue.
    return QString::fromUtf8(cups.getOption(name, dest->num_options, dest->options));
}

/// Why the queue `dest` (as libcups described it) cannot print now; nothing when it can.
std::optional<PrintNote> problemOf(const QString& printerName, const CupsLibrary& cups,
                                   const cups_dest_t* dest) {
    const QString state = option(cups, dest, "printer-state");
    const QString accepting = option(cups, dest, "printer-is-accepting-jobs");
    PrintNote note;
    note.printer = printerName;
    note.detail = option(cups, dest, "printer-state-message");
    // IPP printer-state 5 is "stopped".
    if (state == QLatin1String("5")) {
        // Tested first, so a queue that is stopped and also refuses jobs is reported as stopped.
        note.kind = PrintNote::Kind::PrinterStopped;
        return note;
    }
    if (accepting.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        note.kind = PrintNote::Kind::PrinterNotAccepting;
        return note;
    }
    return std::nullopt;
}

}  // namespace

namespace PrinterStatus {

PrintNote unanswered(CupsCall::End end, const QString& detail) {
    PrintNote note;
    note.detail = detail;
    switch (end) {
        case CupsCall::End::NoLibrary: {
            // The library's own error says why it could not be had, so it is returned in place of
            // the note begun here.
            const auto cups = CupsLibrary::get();
            return cups ? note : cups.error();
        }
        case CupsCall::End::Unreachable:
            note.kind = PrintNote::Kind::PrintSystemUnreachable;
            break;
        case CupsCall::End::NoAnswer:
            note.kind = PrintNote::Kind::PrintSystemSilent;
            note.count = std::chrono::seconds(CupsCall::kAnswerWithin).count();
            break;
        case CupsCall::End::Cancelled:
            note.kind = PrintNote::Kind::Cancelled;
            break;
        case CupsCall::End::Done:
            break;
    }
    return note;
}

Queues queues(const Progress& progress) {
    // Filled by the work; shared, since a work given up on still writes into it.
    auto found = std::make_shared<Queues>();
    const CupsCall::Work work = [found](const CupsLibrary& cups, http_t* http,
                                        CupsCall::Activity&) {
        cups_dest_t* dests = nullptr;
        const int count = cups.getDests(http, &dests);
        // A count of 0 may mean no queues or a failure. Statuses above the IPP successes are
        // errors, but "not found" is taken as an answer: answered becomes true and names stays
        // empty.
        if (count == 0 && cups.lastError() > IPP_STATUS_OK_EVENTS_COMPLETE &&
            cups.lastError() != IPP_STATUS_ERROR_NOT_FOUND) {
            found->unanswered.kind = PrintNote::Kind::QueuesNotListed;
            found->unanswered.status = cups.lastError();
            found->unanswered.detail = cups.lastErrorText();
        } else {
            found->answered = true;
        }
        for (int i = 0; i < count; ++i) {
            // Instances are settings of a queue, not queues of their own.
            if (dests[i].instance != nullptr)
                continue;
            // Copied into a QString, since freeDests() below releases the strings of the list.
            const QString name = QString::fromUtf8(dests[i].name);
            found->names.append(name);
            if (dests[i].is_default)
                found->defaultName = name;
        }
        found->chosen = PrinterChoice::pick(found->defaultName, found->names);
        // A second pass, as the default queue may come after others in the list and the choice is
        // known only once all names are read.
        for (int i = 0; i < count; ++i) {
            if (dests[i].instance == nullptr && QString::fromUtf8(dests[i].name) == found->chosen)
                found->chosenProblem = problemOf(found->chosen, cups, &dests[i]);
        }
        cups.freeDests(count, dests);
    };
    QString detail;
    const CupsCall::End end = CupsCall::run(work, progress, &detail);
    if (end != CupsCall::End::Done) {
        Queues none;
        none.cancelled = end == CupsCall::End::Cancelled;
        none.silent = end == CupsCall::End::NoAnswer;
        none.unanswered = unanswered(end, detail);
        return none;
    }
    // Done alone does not mean the queues were listed: answered is still false where the work
    // noted QueuesNotListed.
    return *found;
}

std::optional<PrintNote> problem(const QString& printerName, const Progress& progress,
                                 bool* cancelled, bool* silent) {
    // CUPS would take an empty name for its default queue, and the job would go elsewhere.
    if (printerName.isEmpty())
        return PrintNote{PrintNote::Kind::NoPrinterChosen};
    auto found = std::make_shared<std::optional<PrintNote>>();
    // The work captures its own copy of these bytes, so name.constData() stays valid even if this
    // function has given up on it and returned.
    const QByteArray name = printerName.toUtf8();
    const CupsCall::Work work = [found, name, printerName](const CupsLibrary& cups, http_t* http,
                                                           CupsCall::Activity&) {
        cups_dest_t* dest = cups.getNamedDest(http, name.constData(), nullptr);
        if (dest == nullptr) {
            PrintNote note{PrintNote::Kind::PrinterNotFound, printerName};
            note.status = cups.lastError();
            note.detail = cups.lastErrorText();
            *found = note;
            return;
        }
        *found = problemOf(printerName, cups, dest);
        cups.freeDests(1, dest);
    };
    QString detail;
    const CupsCall::End end = CupsCall::run(work, progress, &detail);
    // Both flags are written whichever way the call ended, false included, but not when an empty
    // name returns above.
    if (cancelled != nullptr)
        *cancelled = end == CupsCall::End::Cancelled;
    if (silent != nullptr)
        *silent = end == CupsCall::End::NoAnswer;
    if (end != CupsCall::End::Done)
        return unanswered(end, detail);
    return *found;
}

}  // namespace PrinterStatus
