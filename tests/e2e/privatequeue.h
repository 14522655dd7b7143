#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

/// The queue "bb-pdf" of the scheduler that tests/e2e/with-private-cups starts, as the end-to-end
/// tests look at it: its jobs, what cups-pdf made of them, the spool files a print leaves.
namespace PrivateQueue {

/// The queue's name; with-private-cups makes it the default printer.
inline constexpr auto kName = "bb-pdf";

/// Whether this test runs under with-private-cups.
bool available();

/// The prefix of the pictures the tests print, and so of the jobs' titles and of the files
/// cups-pdf names after them: with-private-cups gives each run its own and removes what
/// cups-pdf made of that run's jobs.
QString ownPrefix();
/// A picture name of ownPrefix() that no earlier run has used, without its extension.
QString uniqueStem();

/// Runs `program` and gives back what it wrote to stdout and stderr.
QString run(const QString& program, const QStringList& arguments);

/// The numbers of the queue's jobs, done or not, lowest first.
QStringList jobIds();
/// Waits until job `jobId` has completed; false after a minute.
bool waitForCompletion(const QString& jobId);
/// The PDF cups-pdf wrote for job `jobId` titled after `stem`, once it has stopped growing;
/// empty after half a minute.
QString waitForCupsPdf(const QString& stem, const QString& jobId);
/// The files in cups-pdf's output folder whose names hold `stem`.
QStringList cupsPdfFiles(const QString& stem);

/// The page count pdfinfo gives for `pdf`; -1 where it gives none.
int pageCount(const QString& pdf);
/// Page `page` (from 1) of `pdf` at 40 dpi in grey, as pdftoppm renders it into `folder`.
QImage renderedPage(const QString& pdf, int page, const QString& folder);
/// Blocks of 4 × 4 pixels whose mean grey differs by more than a fifth of the range, as a share
/// of the page: a shift of a pixel or two, as the queue's filters may make, does not count.
double differingShare(const QImage& a, const QImage& b);

/// The job number in the sentence "Der Druckauftrag Nr. 7 wurde an den Drucker „bb-pdf“
/// übergeben." within `text`; empty where there is none.
QString handedJob(const QString& text);

}  // namespace PrivateQueue
