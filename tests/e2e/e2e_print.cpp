// Prints through a real CUPS queue from the real window: a click on a picture, "Druckdatei
// vorbereiten", a text, "Drucken" or "Drucken 4 Postkarten". Runs under with-private-cups,
// which starts a scheduler of its own with the cups-pdf queue "bb-pdf" as the default printer;
// the PDF that cups-pdf writes is compared with the page the same print writes without a
// printer.

#include "output/qtprintersurface.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/printers.h"
#include "support/windowdriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using testcases::PrintTo;

constexpr auto kQueue = "bb-pdf";

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
}

/// The ids of the queue's completed jobs.
QStringList completedJobs() {
    QStringList ids;
    const QRegularExpression line(QStringLiteral("^%1-(\\d+)\\s").arg(QLatin1String(kQueue)),
                                  QRegularExpression::MultilineOption);
    auto it = line.globalMatch(run("lpstat", {"-W", "completed", "-o", kQueue}));
    while (it.hasNext()) {
        ids << it.next().captured(1);
    }
    return ids;
}

/// The job number the window's message names ("Der Druckauftrag Nr. 7 wurde an den Drucker
/// „bb-pdf“ übergeben."), or an empty text.
QString handedJob(const QString& message) {
    // What the page shows of letters that do not fit their cells may follow.
    static const QRegularExpression handed(
        QStringLiteral(
            "^Der Druckauftrag Nr\\. (\\d+) wurde an den Drucker „%1“ übergeben\\.(\\n\\n.*)?$")
            .arg(QLatin1String(kQueue)),
        QRegularExpression::DotMatchesEverythingOption);
    const auto match = handed.match(message);
    return match.hasMatch() ? match.captured(1) : QString();
}

/// Waits until job `jobId` has completed; false after a minute.
bool waitForCompletion(const QString& jobId) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        if (completedJobs().contains(jobId)) {
            return true;
        }
        QTest::qWait(200);
    }
    return false;
}

/// The prefix of every picture, and so of every job title and cups-pdf file, these tests make.
const QString kOwnPrefix = QStringLiteral("bbe2e-");

/// A name no earlier run has used: the job titles, and cups-pdf's files named after them, are
/// this run's alone, whatever job numbers a fresh scheduler hands out again.
QString uniqueStem() {
    return kOwnPrefix + QStringLiteral("%1-%2").arg(
                            QString::number(QCoreApplication::applicationPid()),
                            QString::number(QRandomGenerator::global()->generate64(), 36));
}

/// cups-pdf writes into the job owner's ~/PDF, the job's title in the file's name and its
/// number at the end. The file of job `jobId` titled after `stem`, once the job is complete and
/// the file has stopped growing; empty after half a minute.
QString waitForCupsPdf(const QString& stem, const QString& jobId) {
    const QDir out(QDir::home().filePath(QStringLiteral("PDF")));
    QElapsedTimer clock;
    clock.start();
    qint64 lastSize = -1;
    int steady = 0;
    while (clock.elapsed() < 30000) {
        const auto found =
            out.entryInfoList({QStringLiteral("*%1*job_%2.pdf").arg(stem, jobId)}, QDir::Files);
        if (found.size() == 1) {
            const qint64 size = found.first().size();
            steady = size > 0 && size == lastSize ? steady + 1 : 0;
            lastSize = size;
            // The same size over a second: cups-pdf has finished writing it.
            if (steady >= 5) {
                return found.first().absoluteFilePath();
            }
        }
        QTest::qWait(200);
    }
    return {};
}

/// Removes what earlier runs of these tests left in ~/PDF: only files of their own naming.
void removeStaleOutput() {
    const QDir out(QDir::home().filePath(QStringLiteral("PDF")));
    for (const QString& name :
         out.entryList({QStringLiteral("*%1*").arg(kOwnPrefix)}, QDir::Files)) {
        QFile::remove(out.filePath(name));
    }
}

int pageCount(const QString& pdf) {
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                   QRegularExpression::MultilineOption);
    const auto match = pages.match(run("pdfinfo", {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

/// The first page at 40 dpi in grey, as pdftoppm renders it.
QImage render(const QString& pdf, const QString& folder) {
    const QString stem = QDir(folder).filePath(QFileInfo(pdf).completeBaseName());
    run("pdftoppm", {"-r", "40", "-gray", "-png", "-singlefile", pdf, stem});
    return QImage(stem + ".png").convertToFormat(QImage::Format_Grayscale8);
}

int darkPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            count += line[x] < 128;
        }
    }
    return count;
}

/// Blocks of 4 × 4 pixels whose mean grey differs by more than a fifth of the range, as a share
/// of the page: a shift of a pixel or two, as the queue's filters may make, does not count.
double differingShare(const QImage& fineA, const QImage& fineB) {
    const QSize coarse = fineA.size() / 4;
    const QImage a = fineA.scaled(coarse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = fineB.scaled(coarse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* la = a.constScanLine(y);
        const uchar* lb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            differing += std::abs(int(la[x]) - int(lb[x])) > 51;
        }
    }
    return double(differing) / (double(a.width()) * a.height());
}

QByteArray fixturePicture() {
    // Eight rows of 128 dots: a frame with a diagonal, so the page has structure to compare.
    QByteArray bytes = GraphicBytes::header(16, 'H', "RAHMEN");
    for (int row = 0; row < 8; ++row) {
        QByteArray record(16, '\0');
        if (row == 0 || row == 7) {
            record.fill('\xff');
        } else {
            record[0] = '\x80';
            record[15] = '\x01';
            record[row * 2] = char(record[row * 2] | 0x0f);
        }
        bytes += record;
    }
    return bytes;
}

struct PrintCase {
    const char* name;
    const char* button;
};

class RealQueue : public testing::TestWithParam<PrintCase> {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("CUPS_SERVER")) {
            GTEST_SKIP() << "needs the private scheduler of tests/e2e/with-private-cups";
        }
        removeStaleOutput();
        fixtures_.write(picture_, fixturePicture());
    }

    const QString stem_ = uniqueStem();
    const QString picture_ = stem_ + QStringLiteral(".dov");
    FixtureFolder fixtures_;
    QTemporaryDir scratch_;
};

TEST_P(RealQueue, printsOnePageThatLooksLikeTheNoPrinterPdf) {
    const PrintCase& c = GetParam();
    const QString text = QStringLiteral("Hallo Welt");

    QtPrinterSurface printer;
    QString jobId;
    {
        WindowDriver driver(printer, fixtures_.path());
        driver.show();
        driver.clickRow(0);
        driver.preparePanel(text);
        driver.click(c.button);
        // The job was handed over, and the window says which.
        ASSERT_EQ(driver.messages().size(), 1u) << driver.messageTexts().join('\n').toStdString();
        EXPECT_EQ(driver.messages().front().icon, QMessageBox::Information);
        jobId = handedJob(driver.messages().front().text);
        ASSERT_FALSE(jobId.isEmpty()) << driver.messages().front().text.toStdString();
    }
    ASSERT_TRUE(waitForCompletion(jobId))
        << "job " << jobId.toStdString() << " of " << kQueue << " did not complete:\n"
        << run("lpstat", {"-W", "all", "-o"}).toStdString();
    const QString printed = waitForCupsPdf(stem_, jobId);
    ASSERT_FALSE(printed.isEmpty()) << "cups-pdf wrote no file for job " << jobId.toStdString();
    const QString kept = QDir(scratch_.path()).filePath(QStringLiteral("queue.pdf"));
    ASSERT_TRUE(QFile::rename(printed, kept));

    // The same print without a printer, on the queue's page layout.
    QtPrinterSurface pdfPrinter(QtPrinterSurface::Destination::noPrinter(scratch_.path()));
    pdfPrinter.printer().setPageLayout(printer.printer().pageLayout());
    {
        WindowDriver driver(pdfPrinter, fixtures_.path());
        driver.show();
        driver.clickRow(0);
        driver.preparePanel(text);
        driver.click(c.button);
        ASSERT_EQ(driver.messages().size(), 1u);  // where the PDF went
    }
    const QString reference = QDir(scratch_.path()).filePath(picture_ + QStringLiteral(".pdf"));
    ASSERT_TRUE(QFileInfo::exists(reference));

    EXPECT_EQ(pageCount(kept), 1);
    // The renderings stay in the build folder for people to look at.
    const QString shots = QStringLiteral(BB_BINARY_DIR "/e2e-print");
    QDir().mkpath(shots);
    const QString stem = QDir(shots).filePath(QLatin1String(c.name));
    QFile::remove(stem + "-queue.pdf");
    QFile::remove(stem + "-no-printer.pdf");
    ASSERT_TRUE(QFile::copy(kept, stem + "-queue.pdf"));
    ASSERT_TRUE(QFile::copy(reference, stem + "-no-printer.pdf"));
    const QImage queued = render(stem + "-queue.pdf", shots);
    const QImage expected = render(stem + "-no-printer.pdf", shots);
    ASSERT_FALSE(queued.isNull());
    ASSERT_EQ(queued.size(), expected.size());
    EXPECT_GT(darkPixels(expected), 200) << "the reference page is nearly blank";
    EXPECT_GT(darkPixels(queued), darkPixels(expected) * 8 / 10);
    const double share = differingShare(queued, expected);
    RecordProperty("differingShare", QString::number(share).toStdString());
    std::printf("%s: %.4f of the page differs\n", c.name, share);
    EXPECT_LT(share, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Prints, RealQueue,
                         testing::Values(PrintCase{"singleSheet", "Command3"},
                                         PrintCase{"fourPostcards", "Command4"}),
                         testcases::caseName);

TEST(DisabledQueue, givesTheGermanFailureMessageAndTheNextPrintWorks) {
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER")) {
        GTEST_SKIP() << "needs the private scheduler of tests/e2e/with-private-cups";
    }
    removeStaleOutput();
    const QString stem = uniqueStem();
    FixtureFolder fixtures;
    fixtures.write(stem + QStringLiteral(".dov"), fixturePicture());
    QtPrinterSurface printer;
    WindowDriver driver(printer, fixtures.path());
    driver.show();
    driver.clickRow(0);
    driver.preparePanel(QStringLiteral("AB"));

    run("cupsdisable", {kQueue});
    driver.click("Command3");
    run("cupsenable", {kQueue});
    ASSERT_EQ(driver.messages().size(), 1u);
    const QString message = driver.messages().front().text;
    EXPECT_EQ(driver.messages().front().icon, QMessageBox::Warning);
    EXPECT_TRUE(message.contains(QLatin1String(kQueue))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Drucker"))) << message.toStdString();

    driver.click("Command3");
    ASSERT_EQ(driver.messages().size(), 2u) << driver.messages().back().text.toStdString();
    const QString jobId = handedJob(driver.messages().back().text);
    ASSERT_FALSE(jobId.isEmpty()) << driver.messages().back().text.toStdString();
    ASSERT_TRUE(waitForCompletion(jobId));
    const QString printed = waitForCupsPdf(stem, jobId);
    ASSERT_FALSE(printed.isEmpty());
    QFile::remove(printed);
}

}  // namespace
