/*
 * Watches a CUPS queue from outside by running lpstat, pdfinfo and pdftoppm as child processes and
 * reading their text or the files they leave. A test takes jobIds before a print, prints, takes
 * them again to find its own job, waits for completion, then for the PDF, and only then counts or
 * renders pages. The stem from uniqueStem ties a picture's name to the PDF made from it. No state
 * is held between calls, and the waits poll against a time limit.
 */
#include "privatequeue.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cstdlib>

namespace PrivateQueue {

namespace {

QDir cupsPdfFolder() {
    // cups-pdf writes into the job owner's ~/PDF.
    return QDir(QDir::home().filePath(QStringLiteral("PDF")));
}

void pause(int milliseconds) {
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

}  // namespace

bool available() {
    return !qEnvironmentVariableIsEmpty("CUPS_SERVER") &&
           !qEnvironmentVariableIsEmpty("PRIVATE_CUPS_DIR");
}

// The fallback applies only while the variable is unset; set but empty, it gives an empty prefix.
QString ownPrefix() {
    return qEnvironmentVariable("PRIVATE_CUPS_PREFIX", QStringLiteral("bbtest-"));
}

QString uniqueStem() {
    return ownPrefix() + QStringLiteral("%1-%2").arg(
                             QString::number(QCoreApplication::applicationPid()),
                             QString::number(QRandomGenerator::global()->generate64(), 36));
}

// Exit codes and timeouts are not reported: callers look for the lines they expect, and a failed
// command simply yields none. Standard output comes first, then standard error, whatever order
// they were written in.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
}

QStringList jobIds() {
    QStringList ids;
    const QRegularExpression line(QStringLiteral("^%1-(\\d+)\\s").arg(QLatin1String(kName)),
                                  QRegularExpression::MultilineOption);
    auto it = line.globalMatch(run(
        QStringLiteral("lpstat"),
        {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), QLatin1String(kName)}));
    while (it.hasNext()) {
        ids << it.next().captured(1);
    }
    // Compared as numbers, since as text "10" would sort before "9".
    std::sort(ids.begin(), ids.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    return ids;
}

bool waitForCompletion(const QString& jobId) {
    // The closing \s keeps job 1 from matching the line of job 12.
    const QRegularExpression line(QStringLiteral("^%1-%2\\s").arg(QLatin1String(kName), jobId),
                                  QRegularExpression::MultilineOption);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        const QString completed =
            run(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("completed"),
                                           QStringLiteral("-o"), QLatin1String(kName)});
        if (line.match(completed).hasMatch()) {
            return true;
        }
        pause(200);
    }
    return false;
}

// Without a job number in the pattern, this also catches files of unexpected jobs, which is what
// tests expecting no output need.
QStringList cupsPdfFiles(const QString& stem) {
    return cupsPdfFolder().entryList({QStringLiteral("*%1*").arg(stem)}, QDir::Files);
}

QString waitForCupsPdf(const QString& stem, const QString& jobId) {
    const QDir out = cupsPdfFolder();
    QElapsedTimer clock;
    clock.start();
    qint64 lastSize = -1;
    int steady = 0;
    while (clock.elapsed() < 30000) {
        const auto found =
            out.entryInfoList({QStringLiteral("*%1*job_%2.pdf").arg(stem, jobId)}, QDir::Files);
        if (found.size() == 1) {
            const qint64 size = found.first().size();
            // An empty file never counts as steady. With sizes 4000, 9000, 9000 and so on, the
            // sixth reading of 9000 is the fifth repeat and ends the wait.
            steady = size > 0 && size == lastSize ? steady + 1 : 0;
            lastSize = size;
            // The same size over a second: cups-pdf has finished writing it.
            if (steady >= 5) {
                return found.first().absoluteFilePath();
            }
        }
        pause(200);
    }
    return {};
}

int pageCount(const QString& pdf) {
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                          QRegularExpression::MultilineOption);
    const auto match = pages.match(run(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QImage renderedPage(const QString& pdf, int page, const QString& folder) {
    const QString stem = QDir(folder).filePath(
        QStringLiteral("%1-%2").arg(QFileInfo(pdf).completeBaseName(), QString::number(page)));
    // With -singlefile pdftoppm adds no page number of its own, so page 1 of queue.pdf is found as
    // queue-1.png.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-gray"),
         QStringLiteral("-png"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
         QString::number(page), QStringLiteral("-singlefile"), pdf, stem});
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

double differingShare(const QImage& fineA, const QImage& fineB) {
    // Pages that cannot be compared count as wholly different, so an upper limit on the share
    // fails.
    if (fineA.size() != fineB.size() || fineA.isNull()) {
        return 1;
    }
    const QSize coarse = fineA.size() / 4;
    const QImage a = fineA.scaled(coarse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = fineB.scaled(coarse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* la = a.constScanLine(y);
        const uchar* lb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            // 51 is a fifth of 255; a difference of exactly 51 does not count.
            differing += std::abs(int(la[x]) - int(lb[x])) > 51;
        }
    }
    return double(differing) / (double(a.width()) * a.height());
}

// The pattern is not anchored, so the sentence is found among other lines of a program's error
// output.
QString handedJob(const QString& text) {
    const QRegularExpression handed(
        QStringLiteral("Der Druckauftrag Nr\\. (\\d+) wurde an den Drucker „%1“ übergeben\\.")
            .arg(QLatin1String(kName)));
    const auto match = handed.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace PrivateQueue
