#pragma once

#include "format/progress.h"
#include "printing/printnote.h"

#include <QByteArray>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QString>

#include <optional>
#include <utility>

/// Hands a finished PDF to a CUPS queue as one job, through libcups: the job is made, the
/// document sent block by block and closed, and every step's status checked; a job that fails
/// or is cancelled half-way is cancelled in the queue too.
namespace CupsJob {

/// Job options as CUPS names them, e.g. {"sides", "two-sided-long-edge"}.
using Options = QList<std::pair<QByteArray, QByteArray>>;

/// What the printer dialog (or the printer's defaults) chose for a job.
struct Choices {
    QPageSize media;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int copies = 1;
    bool collate = false;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QPrinter::ColorMode colour = QPrinter::Color;
};

/// The choices as the printer holds them now.
Choices choicesOf(const QPrinter& printer);

/// The choices as job options: media, orientation, copies, sides and colour.
Options optionsFor(const Choices& choices);

/// How a hand-over ended.
struct Handed {
    /// The print system's job number; 0 when no job was handed over.
    int job = 0;
    /// Why no job was handed over; nothing on success and when cancelled.
    std::optional<PrintNote> error;
    bool cancelled = false;
};

/// Sends `size` bytes of PDF read from the descriptor `fd` (taken over and closed) to the queue
/// `printerName` as a job titled `title`. `progress` counts the bytes sent; returning false
/// cancels the job.
Handed submit(const QString& printerName, const QString& title, int fd, qint64 size,
              const Options& options, const Progress& progress);

}  // namespace CupsJob
