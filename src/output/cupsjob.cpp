/*
 * Turns print choices into CUPS job options and sends a PDF to a queue as one job. submit() wraps
 * making the job, sending and closing the document into a single work function, which
 * CupsCall::run carries out with the caller's progress. The work leaves its result in a shared
 * JobOutcome, and submit() reads that only when the run ended as Done. Once a job number exists,
 * an error or a stop request leads to cancelJob(), so a half-sent document is not left as it is in
 * the queue.
 */
#include "output/cupsjob.h"

#include "format/pagebuffer.h"
#include "output/cupscall.h"
#include "output/cupslibrary.h"
#include "output/printerstatus.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <unistd.h>

#include <cerrno>
#include <memory>

namespace {

/// What the work hands back; shared, since a work given up on still writes into it.
struct JobOutcome {
    // Set only after the document was closed without error or stop, so a job that was made but
    // then cancelled is still reported as 0.
    int job = 0;
    std::optional<PrintNote> error;
};

QByteArray mediaOf(const QPageSize& size) {
    // A named size goes by its key, such as A4; a custom one is spelled out in points, so 100 by
    // 200 points becomes Custom.100.00x200.00pt.
    if (size.id() != QPageSize::Custom)
        return size.key().toUtf8();
    const QSizeF points = size.size(QPageSize::Point);
    return QByteArrayLiteral("Custom.") + QByteArray::number(points.width(), 'f', 2) + 'x' +
           QByteArray::number(points.height(), 'f', 2) + QByteArrayLiteral("pt");
}

/// What CUPS said last, as a note of `kind` on the printer.
PrintNote cupsNote(PrintNote::Kind kind, const CupsLibrary& cups, const QString& printerName) {
    PrintNote note{kind, printerName};
    // Read straight after the failed call: the next request on this thread would replace the
    // error.
    note.status = cups.lastError();
    note.detail = cups.lastErrorText();
    return note;
}

/// Sends the document and closes it; nothing on success.
std::optional<PrintNote> sendDocument(const CupsLibrary& cups, http_t* http, const QByteArray& name,
                                      const QByteArray& title, int job, int fd,
                                      CupsCall::Activity& activity, const QString& printerName) {
    // CONTINUE means the server is ready for the data; the final 1 marks this as the job's last
    // document.
    if (cups.startDocument(http, name.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE) {
        return cupsNote(PrintNote::Kind::JobNotTransferred, cups, printerName);
    }
    // Page-aligned: the system copies into such a buffer at full speed.
    PageBuffer block(64 * 1024);
    for (;;) {
        // Tested before each block, so a stop waits for at most one read and one write. The empty
        // result looks like success, which is why the caller tests activity.stop as well.
        if (activity.stop)
            return {};
        const ssize_t got = ::read(fd, block.data(), block.size());
        // A signal interrupted the read before any byte arrived, so nothing is lost by reading
        // again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            return PrintNote{PrintNote::Kind::SpoolUnreadable, printerName};
        }
        if (got == 0)
            break;
        if (cups.writeRequestData(http, reinterpret_cast<const char*>(block.data()),
                                  static_cast<size_t>(got)) != HTTP_STATUS_CONTINUE) {
            return cupsNote(PrintNote::Kind::JobNotTransferred, cups, printerName);
        }
        // Counted only once CUPS took the block: with full reads, 150000 bytes are reported as
        // 65536, 131072 and 150000.
        activity.done += got;
    }
    // A document cancelled while its last block was read is never closed: the job is cancelled.
    if (activity.stop)
        return {};
    // IPP's success codes run from 0 up to this one, so a job accepted with some attributes
    // ignored or substituted still counts as sent.
    if (cups.finishDocument(http, name.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        return cupsNote(PrintNote::Kind::JobRejected, cups, printerName);
    }
    return {};
}

/// Cancels a job that was made but not completely sent, over a connection of its own: the one
/// that sent it is in the middle of a request.
void cancelJob(const CupsLibrary& cups, const QByteArray& name, int job) {
    http_t* http = CupsCall::connect(cups);
    if (http == nullptr)
        return;
    // The 0 asks for a plain cancel, without purging the job.
    cups.cancelJob(http, name.constData(), job, 0);
    cups.close(http);
}

}  // namespace

namespace CupsJob {

Choices choicesOf(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    // Filled by position, so the order here must follow the order of the fields in Choices.
    return {layout.pageSize(),       layout.orientation(), printer.copyCount(),
            printer.collateCopies(), printer.duplex(),     printer.colorMode()};
}

Options optionsFor(const Choices& choices) {
    Options options;
    options.emplace_back("media", mediaOf(choices.media));
    // The page is landscape already; CUPS is told so too (IPP's 4), as for any other job.
    if (choices.orientation == QPageLayout::Landscape)
        options.emplace_back("orientation-requested", "4");
    // Collating means nothing for a single copy, so both options are left out then.
    if (choices.copies > 1) {
        options.emplace_back("copies", QByteArray::number(choices.copies));
        options.emplace_back("multiple-document-handling",
                             choices.collate ? "separate-documents-collated-copies"
                                             : "separate-documents-uncollated-copies");
    }
    switch (choices.duplex) {
        case QPrinter::DuplexNone:
            options.emplace_back("sides", "one-sided");
            break;
        case QPrinter::DuplexAuto:
            // A landscape page is turned about its short edge, so that the back reads the same way
            // up as the front.
            options.emplace_back("sides", choices.orientation == QPageLayout::Portrait
                                              ? "two-sided-long-edge"
                                              : "two-sided-short-edge");
            break;
        case QPrinter::DuplexLongSide:
            options.emplace_back("sides", "two-sided-long-edge");
            break;
        case QPrinter::DuplexShortSide:
            options.emplace_back("sides", "two-sided-short-edge");
            break;
    }
    options.emplace_back("print-color-mode",
                         choices.colour == QPrinter::GrayScale ? "monochrome" : "color");
    return options;
}

Handed submit(const QString& printerName, const QString& title, int fd, qint64 size,
              const Options& options, const Progress& progress) {
    // The descriptor goes with the work, which may outlive this call.
    const auto descriptor = std::shared_ptr<int>(new int(fd), [](int* owned) {
        ::close(*owned);
        delete owned;
    });
    auto outcome = std::make_shared<JobOutcome>();
    const QByteArray name = printerName.toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    // Everything is captured by value, so the strings, options and outcome stay valid if the work
    // runs on after submit() has returned. The descriptor is closed when the last copy of its
    // pointer goes.
    const CupsCall::Work work = [=](const CupsLibrary& cups, http_t* http,
                                    CupsCall::Activity& activity) {
        activity.total = size;
        cups_option_t* list = nullptr;
        // addOption may move the list and returns the new count, so both are carried from one call
        // to the next.
        int count = 0;
        for (const auto& [key, value] : options)
            count = cups.addOption(key.constData(), value.constData(), count, &list);
        const int job = cups.createJob(http, name.constData(), jobTitle.constData(), count, list);
        cups.freeOptions(count, list);
        if (job == 0) {
            outcome->error = cupsNote(PrintNote::Kind::JobNotAccepted, cups, printerName);
            return;
        }
        outcome->error =
            sendDocument(cups, http, name, jobTitle, job, *descriptor, activity, printerName);
        // The error was noted before this, so cancelling cannot overwrite what CUPS said about it.
        // A stop that arrives after the document was closed still cancels the job.
        if (outcome->error || activity.stop) {
            cancelJob(cups, name, job);
            return;
        }
        outcome->job = job;
    };
    QString detail;
    const CupsCall::End end = CupsCall::run(work, progress, &detail);
    Handed handed;
    switch (end) {
        case CupsCall::End::Done:
            handed.job = outcome->job;
            handed.error = outcome->error;
            break;
        case CupsCall::End::Cancelled:
            handed.cancelled = true;
            break;
        // All three ends give the same kind of note; which of them it was goes in as its cause.
        case CupsCall::End::NoLibrary:
        case CupsCall::End::Unreachable:
        case CupsCall::End::NoAnswer:
            handed.error = PrintNote{PrintNote::Kind::JobNotHandedOver, printerName};
            handed.error->causes.push_back(PrinterStatus::unanswered(end, detail));
            break;
    }
    return handed;
}

}  // namespace CupsJob
