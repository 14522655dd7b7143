// Prints through a real CUPS queue from the real window: a click on a picture, "Druckdatei
// vorbereiten", a text, "Drucken" or "Drucken 4 Postkarten". Runs under with-private-cups,
// which starts a scheduler of its own with the cups-pdf queue "bb-pdf" as the default printer;
// the PDF that cups-pdf writes is compared with the page the same print writes without a
// printer.

#include "output/qtprintersurface.h"
#include "privatequeue.h"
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

using PrivateQueue::differingShare;
using PrivateQueue::kName;
using PrivateQueue::pageCount;
using PrivateQueue::run;
using PrivateQueue::uniqueStem;
using PrivateQueue::waitForCompletion;
using PrivateQueue::waitForCupsPdf;

constexpr auto kQueue = kName;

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
    const QImage queued = PrivateQueue::renderedPage(stem + "-queue.pdf", 1, shots);
    const QImage expected = PrivateQueue::renderedPage(stem + "-no-printer.pdf", 1, shots);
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
