// A poster printed through a real CUPS queue: under with-private-cups, whose cups-pdf queue
// "bb-pdf" is the default printer, the sheets arrive as one job of as many pages, in their
// order; a print cancelled half-way leaves no job, no PDF from cups-pdf and no spool file.

#include "messages/printmessages.h"
#include "output/qtprintersurface.h"
#include "printing/printcommand.h"
#include "printing/printreport.h"
#include "printing/printrequest.h"
#include "privatequeue.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QThread>

#include <vector>

#include <gtest/gtest.h>

namespace {

using Status = PrinterSurface::Outcome::Status;

/// A flowing picture of 500 rows of 400 dots (50 bytes), inked at both ends of every row and,
/// from the left, over four fifths of its row number: a triangle, so that no two sheets look
/// alike. On A4, two sheets across take 201 cells each (two shared) and 201 rows down, so the
/// picture needs three rows of sheets; its 1563 records give each sheet's walk several progress
/// reports.
QByteArray picture() {
    constexpr int kRowBytes = 50;
    QByteArray bytes = GraphicBytes::header(kRowBytes, 'H', "PLAKAT");
    for (int row = 0; row < 500; ++row) {
        QByteArray data(kRowBytes, '\0');
        for (int dot = 0; dot < row * 4 / 5; ++dot) {
            data[dot / 8] = static_cast<char>(data[dot / 8] | (0x80 >> (dot % 8)));
        }
        data[0] = static_cast<char>(data[0] | 0x80);
        data[kRowBytes - 1] = static_cast<char>(data[kRowBytes - 1] | 0x01);
        bytes += data;
    }
    return bytes;
}

class PosterQueue : public testing::Test {
protected:
    void SetUp() override {
        if (!PrivateQueue::available()) {
            GTEST_SKIP() << "needs the private scheduler of tests/e2e/with-private-cups";
        }
        // The spool file goes where TMPDIR says: a folder of this test's own, to look into.
        ASSERT_TRUE(QDir().mkpath(spool()));
        tmpdirBefore_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(spool()));
        path_ = fixtures_.write(stem_ + QStringLiteral(".sty"), picture());
    }
    void TearDown() override {
        if (PrivateQueue::available()) {
            qputenv("TMPDIR", tmpdirBefore_);
        }
    }

    QString spool() const { return scratch_.filePath(QStringLiteral("spool")); }
    QStringList spoolFiles() const { return QDir(spool()).entryList(QDir::Files); }

    Result<PrinterSurface::Outcome, PrintProblem> printPoster(QtPrinterSurface& printer,
                                                              const Progress& progress,
                                                              PrintReport* report) {
        const PrintRequest request{QStringLiteral("Plakat"), QStringLiteral("DejaVu Sans"),
                                   QStringLiteral("8"), QStringLiteral("normal")};
        PosterRequest poster;
        poster.across = 2;
        poster.label = PrintMessages::posterSheet;
        return PrintCommand::runPoster(poster, request, {PictureFile::fromPath(path_), 0}, false,
                                       printer, progress, report);
    }

    const QString stem_ = PrivateQueue::uniqueStem();
    QString path_;
    FixtureFolder fixtures_;
    QTemporaryDir scratch_;
    QByteArray tmpdirBefore_;
};

TEST_F(PosterQueue, sixSheetsArriveAsOneJobOfSixPagesInTheirOrder) {
    const QStringList before = PrivateQueue::jobIds();
    QtPrinterSurface printer;
    PrintReport report;
    const auto result = printPoster(printer, {}, &report);
    ASSERT_TRUE(result) << PrintMessages::message(result.error(), path_).toStdString();
    ASSERT_EQ(result.value().status, Status::Printed)
        << PrintMessages::outcome(result.value()).toStdString();
    ASSERT_EQ(report.sheetsAcross, 2);
    ASSERT_EQ(report.sheetsDown, 3);
    const QString jobId = QString::number(result.value().note.job);

    QStringList added = PrivateQueue::jobIds();
    for (const QString& id : before) {
        added.removeAll(id);
    }
    EXPECT_EQ(added, QStringList{jobId});
    ASSERT_TRUE(PrivateQueue::waitForCompletion(jobId))
        << "job " << jobId.toStdString() << " did not complete:\n"
        << PrivateQueue::run(QStringLiteral("lpstat"),
                             {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o")})
               .toStdString();
    const QString printed = PrivateQueue::waitForCupsPdf(stem_, jobId);
    ASSERT_FALSE(printed.isEmpty()) << "cups-pdf wrote no file for job " << jobId.toStdString();
    ASSERT_EQ(PrivateQueue::pageCount(printed), 6);

    // Each page is its sheet, in its place: it looks like the same page of the PDF the same
    // print writes without a printer, on the queue's page, and unlike every other page of it.
    const QString reference = scratch_.filePath(QStringLiteral("ohne-drucker.pdf"));
    {
        QtPrinterSurface pdfPrinter(QtPrinterSurface::Destination::pdfFile(reference));
        pdfPrinter.printer().setPageLayout(printer.printer().pageLayout());
        const auto direct = printPoster(pdfPrinter, {}, nullptr);
        ASSERT_TRUE(direct);
        ASSERT_EQ(direct.value().status, Status::SavedAsPdf);
    }
    ASSERT_EQ(PrivateQueue::pageCount(reference), 6);
    std::vector<QImage> queued;
    std::vector<QImage> expected;
    for (int page = 1; page <= 6; ++page) {
        queued.push_back(PrivateQueue::renderedPage(printed, page, scratch_.path()));
        expected.push_back(PrivateQueue::renderedPage(reference, page, scratch_.path()));
        ASSERT_FALSE(queued.back().isNull());
        ASSERT_EQ(queued.back().size(), expected.back().size());
    }
    for (std::size_t page = 0; page < 6; ++page) {
        for (std::size_t other = 0; other < 6; ++other) {
            const double share = PrivateQueue::differingShare(queued[page], expected[other]);
            if (page == other) {
                // A densely inked page differs by about a hundredth after the queue's filters.
                EXPECT_LT(share, 0.03) << "page " << page + 1;
            } else {
                EXPECT_GT(share, 0.06) << "page " << page + 1 << " against " << other + 1;
            }
        }
    }
    EXPECT_EQ(spoolFiles(), QStringList{});
    QFile::remove(printed);
}

TEST_F(PosterQueue, aCancelHalfWayLeavesNoJobNoPdfAndNoSpoolFile) {
    const QStringList before = PrivateQueue::jobIds();
    QtPrinterSurface printer;
    // Six sheets and the walk before them count alike: from three sevenths on, the third
    // sheet is being built. The spool file exists once the first sheet has begun.
    double cancelledAt = -1;
    bool spooling = false;
    const Progress progress = [&](std::int64_t done, std::int64_t of) {
        if (cancelledAt >= 0) {
            return false;
        }
        const bool begun = !spoolFiles().isEmpty();
        if (begun && of > 0 && done * 7 >= of * 3) {
            cancelledAt = static_cast<double>(done) / static_cast<double>(of);
            spooling = begun;
            return false;
        }
        return true;
    };
    const auto result = printPoster(printer, progress, nullptr);
    ASSERT_TRUE(result) << PrintMessages::message(result.error(), path_).toStdString();
    EXPECT_EQ(result.value().status, Status::Discarded)
        << PrintMessages::outcome(result.value()).toStdString();
    EXPECT_TRUE(spooling);
    EXPECT_GE(cancelledAt, 3.0 / 7);
    EXPECT_LT(cancelledAt, 4.0 / 7);

    // A job would have shown by now; cups-pdf would have begun its file.
    QThread::sleep(2);
    EXPECT_EQ(PrivateQueue::jobIds(), before);
    EXPECT_EQ(PrivateQueue::cupsPdfFiles(stem_), QStringList{});
    EXPECT_EQ(spoolFiles(), QStringList{});
}

}  // namespace
