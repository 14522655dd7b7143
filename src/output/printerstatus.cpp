/*
 * Questions CUPS about its queues and turns the replies into German sentences for the user. Both
 * queues() and problem() wrap their libcups calls in a work that CupsCall::run() carries out, and
 * read its result only if the run ended as Done. A work that was given up on may still be running,
 * so it captures by value and writes into shared storage that it keeps alive itself. Any other end
 * is put into words by unanswered().
 */
#include "output/printerstatus.h"

#include "output/cupscall.h"
#include "output/cupslibrary.h"
#include "output/printerchoice.h"

#include <QByteArray>

#include <memory>

namespace {

QString option(const CupsLibrary& cups, const cups_dest_t* dest, const char* name) {
    // libcups gives a null pointer for an option the destination lacks; fromUtf8 makes it an empty
    // string, which problemOf() counts as no problem.
    return QString::fromUtf8(cups.getOption(name, dest->num_options, dest->options));
}

/// Why the queue `dest` (as libcups described it) cannot print now; nothing when it can.
std::optional<QString> problemOf(const QString& printerName, const CupsLibrary& cups,
                                 const cups_dest_t* dest) {
    // Stopped is tested before not accepting, so a queue that is both is reported as stopped. A
    // state message "Paper jam" becomes " (Paper jam)" before the full stop; without one nothing
    // is inserted.
    const QString state = option(cups, dest, "printer-state");
    const QString accepting = option(cups, dest, "printer-is-accepting-jobs");
    const QString message = option(cups, dest, "printer-state-message");
    const QString detail = message.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(message);
    // IPP printer-state 5 is "stopped".
    if (state == QLatin1String("5"))
        return QStringLiteral("Der Drucker „%1“ ist angehalten%2.").arg(printerName, detail);
    if (accepting.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("Der Drucker „%1“ nimmt keine Druckaufträge an%2.")
            .arg(printerName, detail);
    }
    return std::nullopt;
}

}  // namespace

namespace PrinterStatus {

QString unanswered(CupsCall::End end, const QString& detail) {
    switch (end) {
        case CupsCall::End::NoLibrary:
            return detail;
        case CupsCall::End::Unreachable:
            return QStringLiteral("Der Druckdienst CUPS ist nicht erreichbar („%1“).").arg(detail);
        case CupsCall::End::NoAnswer:
            // Both values go into one arg() call, so a "%2" inside the detail is not taken for a
            // placeholder.
            return QStringLiteral(
                       "Der Druckdienst CUPS antwortet nicht („%1“, %2 Sekunden ohne Antwort).")
                .arg(detail,
                     QString::number(std::chrono::seconds(CupsCall::kAnswerWithin).count()));
        case CupsCall::End::Cancelled:
            return QStringLiteral("Der Druck wurde abgebrochen.");
        // A call that was answered has nothing to explain and gets the empty string.
        case CupsCall::End::Done:
            break;
    }
    return {};
}

Queues queues(const Progress& progress) {
    // Filled by the work; shared, since a work given up on still writes into it.
    auto found = std::make_shared<Queues>();
    const CupsCall::Work work = [found](const CupsLibrary& cups, http_t* http,
                                        CupsCall::Activity&) {
        cups_dest_t* dests = nullptr;
        const int count = cups.getDests(http, &dests);
        // An empty list is a failure only if the last status lies beyond the successful ones.
        // Not-found is taken as an answer too: there are simply no queues. On failure the run
        // still ends as Done, with answered left false and the reason in unanswered.
        if (count == 0 && cups.lastError() > IPP_STATUS_OK_EVENTS_COMPLETE &&
            cups.lastError() != IPP_STATUS_ERROR_NOT_FOUND) {
            found->unanswered =
                QStringLiteral("Der Druckdienst CUPS gibt seine Drucker nicht an (%1).")
                    .arg(cups.lastErrorText());
        } else {
            found->answered = true;
        }
        for (int i = 0; i < count; ++i) {
            // Instances are settings of a queue, not queues of their own.
            if (dests[i].instance != nullptr)
                continue;
            const QString name = QString::fromUtf8(dests[i].name);
            found->names.append(name);
            if (dests[i].is_default)
                found->defaultName = name;
        }
        // The choice needs the complete list of names, hence a second pass to find the chosen
        // queue's entry and read its state.
        found->chosen = PrinterChoice::pick(found->defaultName, found->names);
        for (int i = 0; i < count; ++i) {
            if (dests[i].instance == nullptr && QString::fromUtf8(dests[i].name) == found->chosen)
                found->chosenProblem = problemOf(found->chosen, cups, &dests[i]);
        }
        // Freed only after the last look at dests; what found keeps are QString copies.
        cups.freeDests(count, dests);
    };
    QString detail;
    const CupsCall::End end = CupsCall::run(work, progress, &detail);
    if (end != CupsCall::End::Done) {
        // A fresh result is returned because the abandoned work may still be writing into found.
        Queues none;
        none.cancelled = end == CupsCall::End::Cancelled;
        none.silent = end == CupsCall::End::NoAnswer;
        none.unanswered = unanswered(end, detail);
        return none;
    }
    return *found;
}

std::optional<QString> problem(const QString& printerName, const Progress& progress,
                               bool* cancelled, bool* silent) {
    // CUPS would take an empty name for its default queue, and the job would go elsewhere.
    if (printerName.isEmpty())
        return QStringLiteral("Es ist kein Drucker ausgewählt.");
    auto found = std::make_shared<std::optional<QString>>();
    // The bytes are copied into the work, so the pointer handed to libcups stays valid even after
    // this function has returned.
    const QByteArray name = printerName.toUtf8();
    const CupsCall::Work work = [found, name, printerName](const CupsLibrary& cups, http_t* http,
                                                           CupsCall::Activity&) {
        cups_dest_t* dest = cups.getNamedDest(http, name.constData(), nullptr);
        if (dest == nullptr) {
            *found = QStringLiteral("Der Drucker „%1“ ist nicht erreichbar (%2).")
                         .arg(printerName, cups.lastErrorText());
            return;
        }
        *found = problemOf(printerName, cups, dest);
        cups.freeDests(1, dest);
    };
    QString detail;
    const CupsCall::End end = CupsCall::run(work, progress, &detail);
    // The flags are written for every end, so a caller's old true is reset after an answer. Only
    // the empty name above returns before this and leaves them alone.
    if (cancelled != nullptr)
        *cancelled = end == CupsCall::End::Cancelled;
    if (silent != nullptr)
        *silent = end == CupsCall::End::NoAnswer;
    // Being unable to ask counts as a problem as well, so an empty result means that the queue
    // answered and reported neither obstacle.
    if (end != CupsCall::End::Done)
        return unanswered(end, detail);
    return *found;
}

}  // namespace PrinterStatus
