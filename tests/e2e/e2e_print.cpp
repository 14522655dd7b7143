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

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QProcess>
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
    const QRegularExpression line(QStringLiteral("^%1-(\\d+)\\s").arg(kQueue),
                                  QRegularExpression::MultilineOption);
    auto it = line.globalMatch(run("lpstat", {"-W", "completed", "-o", kQueue}));
    while (it.hasNext()) {
        ids << it.next().captured(1);
    }
    return ids;
}

/// Waits until a job not in `before` has completed; its id, or empty after a minute.
QString waitForNewCompletedJob(const QStringList& before) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000) {
        for (const QString& id : completedJobs()) {
            if (!before.contains(id)) {
                return id;
            }
        }
        QTest::qWait(200);
    }
    return {};
}

/// cups-pdf writes into the job owner's ~/PDF, the job id at the end of the file's name.
QString waitForCupsPdf(const QString& jobId) {
    const QDir out(QDir::home().filePath(QStringLiteral("PDF")));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        const auto found =
            out.entryInfoList({QStringLiteral("*job_%1.pdf").arg(jobId)}, QDir::Files);
        if (!found.isEmpty() && found.first().size() > 0) {
            return found.first().absoluteFilePath();
        }
        QTest::qWait(200);
    }
    return {};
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
        fixtures_.write(QStringLiteral("rahmen.dov"), fixturePicture());
    }

    FixtureFolder fixtures_;
    QTemporaryDir scratch_;
};

TEST_P(RealQueue, printsOnePageThatLooksLikeTheNoPrinterPdf) {
    const PrintCase& c = GetParam();
    const QString text = QStringLiteral("Hallo Welt");

    QtPrinterSurface printer;
    QStringList before = completedJobs();
    {
        WindowDriver driver(printer, fixtures_.path());
        driver.show();
        driver.clickRow(0);
        driver.preparePanel(text);
        driver.click(c.button);
        EXPECT_TRUE(driver.messages().empty()) << driver.messageTexts().join('\n').toStdString();
    }
    const QString jobId = waitForNewCompletedJob(before);
    ASSERT_FALSE(jobId.isEmpty()) << "no job of this print completed on " << kQueue << ":\n"
                                  << run("lpstat", {"-W", "all", "-o"}).toStdString();
    const QString printed = waitForCupsPdf(jobId);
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
    const QString reference = QDir(scratch_.path()).filePath(QStringLiteral("rahmen.dov.pdf"));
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
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DisabledQueue, givesTheGermanFailureMessageAndTheNextPrintWorks) {
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER")) {
        GTEST_SKIP() << "needs the private scheduler of tests/e2e/with-private-cups";
    }
    FixtureFolder fixtures;
    fixtures.write(QStringLiteral("rahmen.dov"), fixturePicture());
    QtPrinterSurface printer;
    WindowDriver driver(printer, fixtures.path());
    driver.show();
    driver.clickRow(0);
    driver.preparePanel(QStringLiteral("AB"));

    run("cupsdisable", {kQueue});
    const QStringList before = completedJobs();
    driver.click("Command3");
    run("cupsenable", {kQueue});
    ASSERT_EQ(driver.messages().size(), 1u);
    const QString message = driver.messages().front().text;
    EXPECT_TRUE(message.contains(QLatin1String(kQueue))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Drucker"))) << message.toStdString();

    driver.click("Command3");
    EXPECT_EQ(driver.messages().size(), 1u) << driver.messages().back().text.toStdString();
    const QString jobId = waitForNewCompletedJob(before);
    ASSERT_FALSE(jobId.isEmpty());
    const QString printed = waitForCupsPdf(jobId);
    ASSERT_FALSE(printed.isEmpty());
    QFile::remove(printed);
}

}  // namespace
