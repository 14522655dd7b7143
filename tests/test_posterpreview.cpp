/*
 * Checks the print preview by giving it a picture from a fixture folder and looking at what the
 * dialog shows, says and returns. The poster tests build a PrintPreview from a poster request, a
 * picture and a PDF printer; one of them also sends the same poster through
 * PrintCommand::runPoster and compares the two PDFs page by page. Where a dialog runs through
 * exec, a zero timer queued beforehand acts on it, since exec blocks until the dialog closes. The
 * single-sheet tests cover the toolbar action that asks for a poster.
 */
#include "desktop/printpreview.h"
#include "messages/printmessages.h"
#include "output/qtprintersurface.h"
#include "printing/printcommand.h"
#include "printing/printreport.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/pageink.h"
#include "support/printers.h"

#include <poppler-qt6.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QPageLayout>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using PageInk::darkPixels;
using PageInk::samePicture;

using testcases::PrintTo;

// Serves both the printer the preview is modelled on and the surface the poster is printed to, so
// a change here moves both sides of the page comparison together.
QPageLayout a4() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

/// A printer like the one a print goes to: A4 at 1200 dpi, writing a PDF where told.
std::unique_ptr<QPrinter> a4Printer(const QString& pdf = {}) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageLayout(a4());
    // An empty name would tell QPrinter to stop printing to a file, so without a path the name
    // stays unset.
    if (!pdf.isEmpty()) {
        printer->setOutputFileName(pdf);
    }
    return printer;
}

// Preview and print both take these values; with different ones the two PDFs could not be
// compared.
PrintRequest request() {
    return {QStringLiteral("AB"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("7"),
            QStringLiteral("normal")};
}

/// Two sheets across: six sheets of GraphicBytes::frame(136).
PosterRequest poster(bool planPage) {
    PosterRequest poster;
    poster.across = 2;
    poster.overlapCells = 2;
    // True adds one page to the six sheets, seven in all.
    poster.planPage = planPage;
    poster.label = PrintMessages::posterSheet;
    return poster;
}

std::vector<QImage> renderedPages(const QString& pdf, double dpi) {
    std::vector<QImage> pages;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
    // A function with a return value cannot use ASSERT_, so an unreadable PDF records a failure
    // and yields no pages. The caller's size checks then stop the test before a page is indexed.
    if (!document) {
        ADD_FAILURE() << "no readable PDF at " << pdf.toStdString();
        return pages;
    }
    document->setRenderHint(Poppler::Document::Antialiasing);
    for (int i = 0; i < document->numPages(); ++i) {
        // One grey format for both PDFs, so darkPixels and samePicture get the same kind of pixels
        // from either side.
        pages.push_back(
            document->page(i)->renderToImage(dpi, dpi).convertToFormat(QImage::Format_Grayscale8));
    }
    return pages;
}

// The parameter is planPage: whether the poster has its plan page.
class PosterPreviewPages : public testing::TestWithParam<bool> {};

TEST_P(PosterPreviewPages, showsEverySheetAndThePlanAndTellsTheSheetsAndTheCells) {
    const bool planPage = GetParam();
    FixtureFolder folder;
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(QStringLiteral("a.dov"), GraphicBytes::frame(136))), 0};
    // The preview gets a bare pointer to this printer. Declared first, the printer is destroyed
    // after the preview.
    const auto like = a4Printer();
    PrintPreview preview(poster(planPage), request(), picture, like.get(), nullptr);
    EXPECT_TRUE(preview.isPoster());
    EXPECT_EQ(preview.posterAction(), nullptr) << "the poster is this preview already";
    // The dialog has to be shown and its events run before the page count, the report and the
    // facts are read.
    preview.dialog().resize(900, 700);
    preview.dialog().show();
    QCoreApplication::processEvents();
    auto* widget = preview.dialog().findChild<QPrintPreviewWidget*>();
    ASSERT_NE(widget, nullptr);
    // 2 across × 3 down are 6 sheets; the plan makes 7.
    EXPECT_EQ(widget->pageCount(), planPage ? 7 : 6);
    EXPECT_EQ(preview.problem(), std::nullopt);
    EXPECT_EQ(preview.report().sheetsAcross, 2);
    EXPECT_EQ(preview.report().sheetsDown, 3);
    const QString facts = preview.facts().text();
    EXPECT_TRUE(facts.startsWith(QStringLiteral("Plakat: 6 Blätter, 2 quer × 3 hoch")))
        << facts.toStdString();
    EXPECT_EQ(facts.contains(QStringLiteral("Plan")), planPage) << facts.toStdString();
    EXPECT_TRUE(facts.contains(QStringLiteral("eine Zelle misst"))) << facts.toStdString();
    EXPECT_EQ(preview.drawnDpi(), PrintPreview::kPageDpi) << "seven A4 pages fit the bound";
    preview.dialog().reject();
}

// Runs with planPage false and true. The prefix keeps these runs apart from the plain TEST below,
// which uses the same suite name.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutPlan, PosterPreviewPages, testing::Bool());

// Each page the preview shows is the page the print writes for that sheet.
TEST(PosterPreviewPages, eachIsThePrintedSheet) {
    FixtureFolder folder;
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(QStringLiteral("a.dov"), GraphicBytes::frame(136))), 0};
    const auto like = a4Printer();
    PrintPreview preview(poster(true), request(), picture, like.get(), nullptr);
    const QString shownPdf = folder.filePath(QStringLiteral("vorschau.pdf"));
    {
        // The printer lives only in this block, so it is gone before Poppler loads its PDF.
        const auto target = a4Printer(shownPdf);
        // Replaces the layout from a4Printer with the preview's own before the first page is
        // painted.
        target->setPageLayout(preview.pageLayout());
        preview.paint(target.get());
        ASSERT_EQ(preview.problem(), std::nullopt);
    }
    const QString printedPdf = folder.filePath(QStringLiteral("druck.pdf"));
    {
        QtPrinterSurface surface(QtPrinterSurface::Destination::pdfFile(printedPdf));
        surface.setPageLayout(a4());
        PosterRequest printed = poster(true);
        // The preview above was given neither planHeading nor planPlace, yet its plan page has to
        // match this one. The lambda holds the surface by reference, so it may run only while the
        // surface lives, as it does during runPoster.
        printed.planHeading = [&surface](const PosterPlanPage::Poster& figures) {
            return PrintMessages::posterPlanHeading(figures, surface.printableAreaPoints().size());
        };
        printed.planPlace = PrintMessages::posterPlanPlace;
        const auto result = PrintCommand::runPoster(printed, request(), picture, false, surface);
        ASSERT_TRUE(result);
        ASSERT_EQ(result.value().status, PrinterSurface::Outcome::Status::SavedAsPdf);
    }
    // Both PDFs need the same resolution, or the pictures would differ in size.
    const std::vector<QImage> shown = renderedPages(shownPdf, 200);
    const std::vector<QImage> printed = renderedPages(printedPdf, 200);
    ASSERT_EQ(printed.size(), 7u);
    ASSERT_EQ(shown.size(), printed.size());
    for (std::size_t i = 0; i < printed.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "page " << i + 1);
        // Two blank pages would also count as the same picture; enough dark pixels rule that out.
        EXPECT_GT(darkPixels(printed[i]), 500) << "the printed page is nearly blank";
        EXPECT_TRUE(samePicture(shown[i], printed[i]));
        // Shows that the comparison can tell neighbouring sheets apart: page 2 of the preview must
        // not pass for printed page 1.
        if (i > 0) {
            EXPECT_FALSE(samePicture(shown[i], printed[i - 1])) << "each page its own sheet";
        }
    }
}

TEST(PosterPreviewClosing, closedPrintsNothingAndPrintClosesItForTheWindow) {
    FixtureFolder folder;
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(QStringLiteral("a.dov"), GraphicBytes::frame(136))), 0};
    // Taken before the preview exists, so a file that either run drops into the working directory
    // shows up in the last check.
    const QStringList here = QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const auto like = a4Printer();
    PrintPreview preview(poster(true), request(), picture, like.get(), nullptr);
    // Queued before exec, the timer fires inside the dialog's own event loop; after exec it would
    // come too late.
    QTimer::singleShot(0, &preview.dialog(), [&] { preview.dialog().reject(); });
    EXPECT_FALSE(preview.exec()) << "closed: nothing to print";
    ASSERT_NE(preview.printAction(), nullptr);
    // The same preview runs a second time, so exec must answer for this run and not repeat the
    // false of the closed one.
    QTimer::singleShot(0, &preview.dialog(), [&] { preview.printAction()->trigger(); });
    EXPECT_TRUE(preview.exec()) << "\"Drucken\" leaves the print to the window";
    EXPECT_FALSE(preview.dialog().isVisible());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("a.dov")});
    EXPECT_EQ(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), here);
}

TEST(SingleSheetPreviewPosterAction, asksForThePosterAndOnlyThere) {
    FixtureFolder folder;
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(QStringLiteral("a.dov"), GraphicBytes::frame(20))), 0};
    const auto like = a4Printer();
    PrintPreview single(PrintKind::SingleSheet, request(), picture, like.get(), nullptr, nullptr);
    QAction* action = single.posterAction();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Als Plakat drucken …"));
    EXPECT_FALSE(single.isPoster());
    auto* toolbar = single.dialog().findChild<QToolBar*>();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(toolbar->actions().contains(action));
    // The spy must be connected before the trigger, or the signal would go uncounted.
    QSignalSpy asked(&single, &PrintPreview::posterRequested);
    action->trigger();
    EXPECT_EQ(asked.count(), 1);

    PrintPreview postcards(PrintKind::FourPostcards, request(), picture, like.get(), nullptr,
                           nullptr);
    EXPECT_EQ(postcards.posterAction(), nullptr);
}

// Shown, the sheet's preview is wide enough for its whole toolbar: "Als Plakat drucken …"
// stands in sight, not behind the overflow button, and answers the window's keys.
TEST(SingleSheetPreviewPosterAction, standsInSightWithTheWindowsKeys) {
    FixtureFolder folder;
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(QStringLiteral("a.dov"), GraphicBytes::frame(20))), 0};
    const auto like = a4Printer();
    PrintPreview single(PrintKind::SingleSheet, request(), picture, like.get(), nullptr, nullptr);
    EXPECT_EQ(single.posterAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    bool inSight = false;
    // The button can be judged only while the dialog is open, so the check runs inside exec and
    // hands its answer out through inSight.
    QTimer::singleShot(0, &single.dialog(), [&] {
        // Lets pending layout and show events finish before the button's visibility is read.
        QCoreApplication::processEvents();
        auto* toolbar = single.dialog().findChild<QToolBar*>();
        QWidget* button =
            toolbar != nullptr ? toolbar->widgetForAction(single.posterAction()) : nullptr;
        inSight = button != nullptr && button->isVisible();
        // Reached even if the toolbar or button is not found, so the test then fails on inSight
        // instead of hanging in exec.
        single.dialog().reject();
    });
    single.exec();
    EXPECT_TRUE(inSight);
}

}  // namespace
