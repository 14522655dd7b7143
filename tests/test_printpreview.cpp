/*
 * Compares the print preview with the print. At page level, the preview's page and the printed
 * page are written as PDFs, rendered by Poppler and compared as pictures. At window level,
 * PanelFixture opens a preview from a button's action, runs a callback while the dialog is up and
 * closes it; the calls a recording printer noted then show what was sent. Each window needs a
 * FreshSettings made before it, as the stored cut-mark setting is read back when a window is
 * built. Further tests cover the redrawing on zoom, the line of facts, refused prints and the cut
 * marks.
 */
#include "desktop/mainwindow.h"
#include "desktop/pageimageprinter.h"
#include "desktop/printpanel.h"
#include "desktop/printpreview.h"
#include "messages/printmessages.h"
#include "output/qtprintersurface.h"
#include "printing/cutmarks.h"
#include "printing/printcommand.h"
#include "printing/printreport.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/outlineink.h"
#include "support/pageink.h"
#include "support/recordingprintersurface.h"
#include "support/windowdriver.h"

#include <poppler-qt6.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPageLayout>
#include <QPainter>
#include <QPen>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "support/printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using PageInk::darkPixels;
using PageInk::samePicture;

using testcases::PrintTo;

using Calls = std::vector<QString>;

/// The program's settings in a folder of their own for as long as the object lives, so a test
/// starts from the defaults and leaves the user's settings alone.
class FreshSettings {
public:
    // Applies to the whole process and to QSettings objects made afterwards, so it has to run
    // before a window is built. A second FreshSettings moves the path to its own folder.
    FreshSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    }
    QString path() const { return dir_.path(); }
    /// Every settings file's text, one after the other.
    QString written() const {
        // Looks at the files directly in the folder and one level below, no deeper.
        QString text;
        for (const QFileInfo& file :
             QDir(dir_.path()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
            text += readText(file.absoluteFilePath());
        }
        // QSettings may put its file into a folder named after the organisation, so the folders
        // are searched as well.
        for (const QFileInfo& folder :
             QDir(dir_.path()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            for (const QFileInfo& file :
                 QDir(folder.absoluteFilePath()).entryInfoList(QDir::Files)) {
                text += readText(file.absoluteFilePath());
            }
        }
        return text;
    }

private:
    // A file that cannot be opened counts as empty text, so the caller's check for an entry fails
    // instead of the reading.
    static QString readText(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir_;
};

/// A picture of 10 records, rowBytes 16: dots 17 to 24 of the first inked.
QByteArray smallPicture(char orientation = 'H') {
    // Byte 2 holds the dots 2 × 8 + 1 = 17 to 24. The tests use 'H' for the upright picture and
    // 'V' for the turned one; the data stay the same.
    return GraphicBytes::header(16, orientation) + GraphicBytes::data(10 * 16, {{2, 0xFF}});
}

/// A folder with one picture and a recording printer; a base of PanelFixture, so all are there
/// before its window lists the folder.
class PictureAndPrinter {
protected:
    PictureAndPrinter(const QByteArray& picture, const QString& name) : name_(name) {
        folder_.write(name, picture);
    }

    // Kept so that preparePanel clicks the entry that was written, whatever name the test chose.
    QString name_;
    FreshSettings settings_;
    FixtureFolder folder_;
    RecordingPrinterSurface recording_;
};

/// The window over that folder, printing to the recording printer or to `printer`.
class PanelFixture : private PictureAndPrinter {
public:
    // `printer` is not owned and has to outlive the fixture. With null the window prints to the
    // recording printer of the base class, which is complete before `driver_` is built and goes
    // after it.
    explicit PanelFixture(PrinterSurface* printer = nullptr,
                          const QByteArray& picture = GraphicBytes::header(16) +
                                                      GraphicBytes::data(16, {{0, 0x80}}),
                          const QString& name = QStringLiteral("a.dov"))
        : PictureAndPrinter(picture, name),
          driver_(printer != nullptr ? *printer : recording_, folder_.path()) {}

    WindowDriver& driver() { return driver_; }
    // Has calls to show if no other printer was passed to the constructor.
    RecordingPrinterSurface& printer() { return recording_; }
    const FixtureFolder& folder() const { return folder_; }
    const FreshSettings& settings() const { return settings_; }

    /// Shows the window, clicks the picture and shows the panel with "A" as the print text.
    void preparePanel(const QString& text = QStringLiteral("A")) {
        driver_.show();
        driver_.clickEntry(name_);
        driver_.preparePanel(text);
    }

    /// Asks for the preview of `kind` through its button's context menu action; `whileShown`
    /// runs once the dialog is up. Returns whether a preview was shown.
    bool preview(PrintKind kind, const std::function<void(PrintPreview&)>& whileShown) {
        // Set by the signal and returned at the end: it stays false when the window refuses the
        // print and so opens no dialog.
        bool shown = false;
        const auto connection = QObject::connect(&driver_.window(), &MainWindow::printPreviewShown,
                                                 [&](PrintPreview* preview) {
                                                     // The signal comes while trigger() below is still
                                                     // running, so the references to this function's
                                                     // variables are valid here and in the timer.
                                                     shown = true;
                                                     // The dialog is not ready for use yet when the
                                                     // signal comes. A timer of 0 ms puts the callback
                                                     // into the dialog's own event loop, and with the
                                                     // preview as its context it is dropped if the
                                                     // preview goes first.
                                                     QTimer::singleShot(0, preview, [&, preview] {
                                                         whileShown(*preview);
                                                         // Closed in any case, so a test never
                                                         // waits on the dialog.
                                                         if (preview->dialog().isVisible()) {
                                                             preview->dialog().reject();
                                                         }
                                                     });
                                                 });
        const char* button = kind == PrintKind::SingleSheet ? "Command3" : "Command4";
        // The preview is the first action of both buttons. The call returns when the dialog has
        // closed.
        driver_.control<QPushButton>(button)->actions().front()->trigger();
        // Without this, the next preview of the same window would run this callback again, with
        // references to variables that are gone.
        QObject::disconnect(connection);
        return shown;
    }

private:
    WindowDriver driver_;
};

// Keeps the order of the calls. The callers end the prefix with a blank, so "FontName " matches
// the call of that name and none whose name is merely longer.
Calls callsStartingWith(const Calls& calls, const QString& prefix) {
    Calls found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [&](const QString& call) { return call.startsWith(prefix); });
    return found;
}

// ---------------------------------------------------------------------------------------------
// The panel the print and its preview read.

struct TypedCase {
    const char* name;
    // The box typed into: Combo1 for the font, Combo3 for the style.
    const char* combo;
    QString typed;
    /// The font calls of the print that follows.
    Calls fontCalls;
};

class PanelTypedText : public testing::TestWithParam<TypedCase> {};

// Typed, then the field is left, as a user goes on to the next one; then printed.
TEST_P(PanelTypedText, staysAsTypedAndPrintsAsTyped) {
    // Guards against an editable combo box swapping typed text for a list entry that differs in
    // capitals alone. "Fett" turned into "fett" would make the print bold.
    const TypedCase& c = GetParam();
    PanelFixture fixture;
    fixture.preparePanel();
    // Letters that fit their cells, so the print has nothing to tell about them.
    fixture.driver().control<QComboBox>("Combo2")->setEditText(QStringLiteral("3,0"));
    auto* combo = fixture.driver().control<QComboBox>(c.combo);
    combo->setFocus();
    // Selects what is there, so the typed text replaces it.
    QTest::keyClick(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(combo->lineEdit(), c.typed);
    // Leaving the field ends the editing, the moment at which a combo box may put a list entry in
    // place of the typed text.
    fixture.driver().control("Text1")->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(combo->hasFocus());
    EXPECT_EQ(combo->currentText(), c.typed);

    fixture.driver().click("Command3");
    EXPECT_EQ(combo->currentText(), c.typed);
    const Calls calls = fixture.printer().drawingCalls();
    // The calls are gathered as name, italic, bold, in whatever order the print made them. The
    // test pins which font calls there are and not their order among each other.
    Calls font = callsStartingWith(calls, QStringLiteral("FontName "));
    for (const char* prefix : {"FontItalic ", "FontBold "}) {
        const Calls more = callsStartingWith(calls, QLatin1String(prefix));
        font.insert(font.end(), more.begin(), more.end());
    }
    EXPECT_EQ(font, c.fontCalls);
    EXPECT_EQ(fixture.driver().messageTexts(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Combos, PanelTypedText,
    testing::Values(
        // A style with a capital is neither bold nor italic.
        TypedCase{"capitalStyle",
                  "Combo3",
                  "Fett",
                  {"FontName Times New Roman", "FontItalic false", "FontBold false"}},
        TypedCase{"capitalStyles",
                  "Combo3",
                  "FETT+KURSIV",
                  {"FontName Times New Roman", "FontItalic false", "FontBold false"}},
        TypedCase{"styleOfTheList",
                  "Combo3",
                  "fett+kursiv",
                  {"FontName Times New Roman", "FontItalic true", "FontBold true"}},
        TypedCase{"fontInSmallLetters",
                  "Combo1",
                  "courier new",
                  {"FontName courier new", "FontItalic false", "FontBold false"}}));

// Return ends the editing in another way than leaving the field does, so the typed capital has to
// survive it too.
TEST(PanelTypedText, returnKeepsACapitalStyle) {
    PanelFixture fixture;
    fixture.preparePanel();
    auto* combo3 = fixture.driver().control<QComboBox>("Combo3");
    combo3->setFocus();
    QTest::keyClick(combo3->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(combo3->lineEdit(), QStringLiteral("Kursiv"));
    QTest::keyClick(combo3->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(combo3->currentText(), QStringLiteral("Kursiv"));
}

TEST(PanelLabel3, looksClickableAndTellsWhatAClickDoes) {
    PanelFixture fixture;
    fixture.preparePanel();
    auto* label3 = fixture.driver().control<QLabel>("Label3");
    EXPECT_EQ(label3->cursor().shape(), Qt::PointingHandCursor);
    // Compared with the panel's own text first; the two checks that follow pin the words the user
    // needs, in case that text changes.
    EXPECT_EQ(label3->toolTip(), PrintPanel::label3ToolTip());
    EXPECT_TRUE(label3->toolTip().contains(QStringLiteral("Klick")));
    EXPECT_TRUE(label3->toolTip().contains(QStringLiteral("Standarddrucker")));
}

// Through the window system, which makes the second press of a quick pair a double click.
TEST(PanelLabel3, aDoubleClickTogglesOnceAndTwoClicksTwice) {
    PanelFixture fixture;
    fixture.preparePanel();
    MainWindow& window = fixture.driver().window();
    auto* label3 = fixture.driver().control<QLabel>("Label3");
    // The events go to the window and not to the label, so the position is given in the window's
    // coordinates.
    const QPoint centre = label3->mapTo(&window, label3->rect().center());

    // The choice starts at 0. The double click makes it 1, the two single clicks make it 0 and 1
    // again, and the last double click makes it 0. If a double click toggled twice, the first
    // check would still find 0.
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(window.printerChoice(), 1);
    EXPECT_EQ(label3->text(), PrintPanel::printerChoiceCaption(1));

    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(window.printerChoice(), 0);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(window.printerChoice(), 1);
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(window.printerChoice(), 0);
    EXPECT_EQ(label3->text(), PrintPanel::printerChoiceCaption(0));
}

// ---------------------------------------------------------------------------------------------
// The preview's page is the printed page.

QPageLayout a4() {
    // Leaves a printable area of 190 × 277 mm, about 538 × 785 points, starting about 28 points
    // from the paper's left and top edges.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

/// The first page of a PDF rendered in grey at `dpi`; only `points` of it, where given.
QImage rendered(const QString& pdf, double dpi, std::optional<QRectF> points = std::nullopt) {
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
    // Marks the test as failed and returns a null image, so the caller goes on without a page to
    // look at.
    if (!document || document->numPages() < 1) {
        ADD_FAILURE() << "no readable PDF at " << pdf.toStdString();
        return {};
    }
    document->setRenderHint(Poppler::Document::Antialiasing);
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!points) {
        return page->renderToImage(dpi, dpi).convertToFormat(QImage::Format_Grayscale8);
    }
    // Points become pixels by dpi / 72, rounded to whole ones. QRect counts both corners as
    // inside: a box from 0 to 72 points at 600 dpi covers the pixels 0 to 600, which are 601.
    const QRect pixels(QPointF(points->topLeft() * dpi / 72).toPoint(),
                       QPointF(points->bottomRight() * dpi / 72).toPoint());
    return page->renderToImage(dpi, dpi, pixels.x(), pixels.y(), pixels.width(), pixels.height())
        .convertToFormat(QImage::Format_Grayscale8);
}

// The values both sides of a comparison share, so a preview and a print differ in nothing but the
// way they were made. The tests vary the cut marks and the size.
PrintRequest request(bool cutMarks = false, const QString& size = QStringLiteral("10")) {
    return {QStringLiteral("AB"), QStringLiteral("DejaVu Sans Mono"), size,
            QStringLiteral("normal"), cutMarks};
}

/// A printer like the one a print goes to: A4 at 1200 dpi, writing a PDF where told.
std::unique_ptr<QPrinter> a4Printer(const QString& pdf = {}) {
    // As a PDF printer it needs no real one. Without a path it serves as a model for the page and
    // the resolution, and nothing is drawn on it.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageLayout(a4());
    if (!pdf.isEmpty()) {
        printer->setOutputFileName(pdf);
    }
    return printer;
}

/// The page the preview paints when the dialog asks for it, written as a PDF.
QString previewPdf(PrintKind kind, const PrintRequest& request, const PrintPicture& picture,
                   const QString& folder) {
    // Tells the preview which printer to lay its page out for.
    const auto like = a4Printer();
    PrintPreview preview(kind, request, picture, like.get(), nullptr, nullptr);
    const QString path = QDir(folder).filePath(QStringLiteral("vorschau.pdf"));
    const auto target = a4Printer(path);
    // The page comes from the preview and not from a4(), so a preview that lays out another page
    // shows up in the comparison.
    target->setPageLayout(preview.pageLayout());
    preview.paint(target.get());
    // A page the preview could not paint is reported here, not just as a difference between two
    // pictures.
    EXPECT_EQ(preview.problem(), std::nullopt);
    return path;
}

/// The same print as "Drucken" sends it, written as a PDF.
QString printedPdf(PrintKind kind, const PrintRequest& request, const PrintPicture& picture,
                   const QString& folder) {
    // Named differently from the preview's PDF, so both can lie in one folder.
    const QString path = QDir(folder).filePath(QStringLiteral("druck.pdf"));
    QtPrinterSurface surface(QtPrinterSurface::Destination::pdfFile(path));
    surface.setPageLayout(a4());
    const auto result = PrintCommand::run(kind, request, picture, false, surface);
    // The run has to give a result, and that result must not be a failure; otherwise the PDF read
    // next might be missing.
    EXPECT_TRUE(result && result.value().status != PrinterSurface::Outcome::Status::Failed);
    return path;
}

// One print, made once by the preview and once by the print command from the same values.
struct SameCase {
    const char* name;
    PrintKind kind;
    const char* fileName;
    QByteArray bytes;
    bool cutMarks;
};

class PreviewPage : public testing::TestWithParam<SameCase> {};

TEST_P(PreviewPage, isThePrintedPage) {
    const SameCase& c = GetParam();
    FixtureFolder folder;
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(QString::fromLatin1(c.fileName), c.bytes)), 0};
    // Both PDFs are rendered by the same renderer at the same 200 dpi, so a difference comes from
    // the pages themselves.
    const QImage preview =
        rendered(previewPdf(c.kind, request(c.cutMarks), picture, folder.path()), 200);
    const QImage printed =
        rendered(printedPdf(c.kind, request(c.cutMarks), picture, folder.path()), 200);
    ASSERT_FALSE(preview.isNull());
    // Two blank pages would be equal as well; this makes sure there is something to compare.
    EXPECT_GT(darkPixels(printed), 500) << "the printed page is nearly blank";
    EXPECT_TRUE(samePicture(preview, printed));
}

INSTANTIATE_TEST_SUITE_P(
    Prints, PreviewPage,
    testing::Values(
        SameCase{"singleSheet", PrintKind::SingleSheet, "a.dov", smallPicture(), false},
        SameCase{"fourPostcardsWithCutMarks", PrintKind::FourPostcards, "a.dov", smallPicture(),
                 true},
        SameCase{"turned", PrintKind::SingleSheet, "a.dov", smallPicture('V'), false},
        SameCase{"flowing", PrintKind::FourPostcards, "a.sty",
                 GraphicBytes::header(3) + GraphicBytes::data(32, {{0, 0x81}, {17, 0xF0}}), false}),
    testcases::caseName);

// A caption's height, which decides where it fits, in the scale's units on a real printer.
TEST(QtPrinterSurfaceTextHeight, isTheLineHeightInUnitsOfTheScale) {
    FixtureFolder folder;
    QtPrinterSurface surface(
        QtPrinterSurface::Destination::pdfFile(folder.filePath(QStringLiteral("a.pdf"))));
    surface.setPageLayout(a4());
    const double unitPoints = a4().paintRect(QPageLayout::Point).height() / 138;
    surface.FontName(QStringLiteral("DejaVu Sans"));
    surface.FontSize(10);
    surface.Scale(0, 0, 136, 138);
    const double ten = surface.TextHeight(QStringLiteral("AB"));
    // DejaVu Sans's line is about 1.16 of its size high.
    EXPECT_GT(ten, 1.0 * 10 / unitPoints);
    EXPECT_LT(ten, 1.3 * 10 / unitPoints);
    EXPECT_DOUBLE_EQ(surface.TextHeight(QStringLiteral("x")), ten) << "one line, whatever text";
    // Half as many units on the same page make each unit twice as large, so the same line measures
    // half as many.
    surface.Scale(0, 0, 68, 69);
    EXPECT_NEAR(surface.TextHeight(QStringLiteral("AB")), ten / 2, ten / 100);
    // Back to the first scale, so that the font size is the one thing that differs from the first
    // measurement.
    surface.Scale(0, 0, 136, 138);
    surface.FontSize(20);
    EXPECT_NEAR(surface.TextHeight(QStringLiteral("AB")), 2 * ten, ten / 10);
    // Nothing was drawn.
    EXPECT_EQ(surface.EndDoc().status, PrinterSurface::Outcome::Status::Failed);
    // A document in which nothing was drawn must not leave an empty PDF behind.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("a.pdf"))));
}

// The preview's page is laid out as on the printer and painted into an image.
TEST(PageImagePrinter, measuresAsAPdfPrinterWithTheSamePage) {
    const auto pdf = a4Printer();
    // Takes the printer's resolution for measuring and 200 dpi for the image. Whatever is laid out
    // by width, height and dpi comes out as on the printer, although the image has far fewer
    // pixels.
    PageImagePrinter page(a4(), pdf->resolution(), 200);
    EXPECT_TRUE(page.pageLayout().isEquivalentTo(pdf->pageLayout()));
    EXPECT_EQ(page.resolution(), pdf->resolution());
    EXPECT_EQ(page.width(), pdf->width());
    EXPECT_EQ(page.height(), pdf->height());
    EXPECT_EQ(page.logicalDpiY(), pdf->logicalDpiY());
    EXPECT_EQ(page.widthMM(), pdf->widthMM());
    // The image covers the printable area and not the whole paper.
    EXPECT_EQ(page.page().size(), a4().paintRectPixels(200).size());

    // A line along the printable area's top edge, in the printer's pixels, lands in the
    // image's top row; a hairline of 0.25 points is drawn a pixel wide.
    QPainter painter(&page);
    // The width is given in the printer's pixels: 0.25 × 1200 / 72 is about 4.2. In the image,
    // with a sixth of the resolution, that is about 0.7 of a pixel.
    painter.setPen(QPen(Qt::black, 0.25 * pdf->resolution() / 72.0));
    painter.drawLine(QPointF(0, 0.5), QPointF(page.width(), 0.5));
    // Painting has to end before the finished image is read.
    painter.end();
    const QImage grey = page.page().convertToFormat(QImage::Format_Grayscale8);
    // The first two rows together have to hold a nearly unbroken line, at least nine tenths of the
    // width. From the fourth row on nothing may be dark; the third row is left out of both checks.
    EXPECT_GE(darkPixels(grey.copy(0, 0, grey.width(), 2)), grey.width() * 9 / 10);
    EXPECT_EQ(darkPixels(grey.copy(0, 3, grey.width(), grey.height() - 3)), 0);
}

// A turned picture prints as it is stored, not as the screen shows it; the preview says so.
TEST(PreviewPage, ofATurnedPictureIsTheUprightOnesPrint) {
    // Two folders, because both pictures carry the same name. That way the name cannot make the
    // pages differ.
    FixtureFolder folder;
    FixtureFolder uprightFolder;
    const PrintPicture turned{
        PictureFile::fromPath(folder.write(QStringLiteral("a.dov"), smallPicture('V'))), 0};
    const PrintPicture upright{
        PictureFile::fromPath(uprightFolder.write(QStringLiteral("a.dov"), smallPicture('H'))), 0};
    // The preview of the turned picture against the print of the upright one: equal pages show
    // that turning changes neither of them.
    EXPECT_TRUE(samePicture(
        rendered(previewPdf(PrintKind::SingleSheet, request(), turned, folder.path()), 200),
        rendered(printedPdf(PrintKind::SingleSheet, request(), upright, uprightFolder.path()),
                 200)));
}

/// The mean difference of grey between two pages of one size, where `reference` has ink or the
/// grey of its edges: how far `a` is from being as sharp as it.
double meanGreyDifference(const QImage& a, const QImage& reference) {
    // Both images have to be in 8-bit grey, as one byte is read for each pixel.
    const QImage& b = reference;
    if (a.size() != b.size() || a.isNull()) {
        // The largest difference there can be, so a caller that asks for a small one fails. The
        // same value is returned when the reference has no ink at all.
        return 255;
    }
    qint64 sum = 0;
    qint64 count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* lineA = a.constScanLine(y);
        const uchar* lineB = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            // Lighter pixels of the reference count as paper and are left out. The white around
            // the letters would otherwise pull the mean towards 0 and hide blurred strokes.
            if (lineB[x] < 224) {
                sum += std::abs(int(lineA[x]) - int(lineB[x]));
                ++count;
            }
        }
    }
    return count == 0 ? 255 : double(sum) / double(count);
}

// Seen at 400 %, the preview shows what the PDF shows rendered at the view's resolution: the
// page is drawn anew for the zoom, not an image of 200 dpi enlarged.
TEST(PreviewZoom, at400PercentIsThePdfAtTheViewsResolution) {
    // Zooms the preview in, compares what the view shows with the same part of the printed PDF,
    // then moves to another part and back to the whole page.
    FixtureFolder folder;
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(
            QStringLiteral("a.dov"),
            GraphicBytes::header(16) +
                GraphicBytes::data(10 * 16, {{2, 0xFF}, {3, 0xF0}, {18, 0xFF}, {34, 0x3C}}))),
        0};
    // Letters of 4 points: their strokes are two pixels wide at 200 dpi, where enlarging blurs.
    const PrintRequest values = request(false, QStringLiteral("4"));
    const auto like = a4Printer();
    PrintPreview preview(PrintKind::SingleSheet, values, picture, like.get(), nullptr, nullptr);
    // A fixed size, small enough that the page does not fit in the view at 400 %.
    preview.dialog().resize(900, 700);
    // Shown without blocking, so the test goes on and runs the events itself.
    preview.dialog().show();
    QCoreApplication::processEvents();
    auto* widget = preview.dialog().findChild<QPrintPreviewWidget*>();
    ASSERT_NE(widget, nullptr);
    // The preview widget shows its pages in a graphics view, which tells the scale and the part
    // that can be seen.
    auto* view = widget->findChild<QGraphicsView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(preview.drawnDpi(), PrintPreview::kPageDpi) << "the whole page first";

    widget->setZoomFactor(4);
    // The letters lie in the top rows, from about a sixth of the width on.
    const int resolution = like->resolution();
    // In points. The scene's page item counts in the printer's pixels, hence the factor of
    // resolution / 72 wherever a point is handed to it.
    const QRectF area = a4().paintRect(QPageLayout::Point);
    // The page's item, made anew each time the page is drawn.
    const auto page = [view] { return view->scene()->items().value(0); };
    ASSERT_EQ(view->scene()->items().size(), 1);
    // Looks at a place 20 of 136 cells from the left, at the top: about 28 + 538 × 20 / 136 = 107
    // points from the paper's edge.
    view->centerOn(page()->mapToScene(QPointF(area.left() + area.width() * 20 / 136, area.top()) *
                                      resolution / 72));
    // The new drawing comes some time after the zoom, so the test waits for it, for 5 seconds at
    // most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.drawnDpi() > 300; }, 5000))
        << "drawn at " << preview.drawnDpi() << " dpi";
    QCoreApplication::processEvents();

    // m11 is the number of screen pixels for one pixel of the printer; times the printer's
    // resolution it gives the dpi seen. On a screen of 96 dpi, 400 % is 384 dpi, an m11 of 0.32 at
    // 1200 dpi.
    const double dpi = view->transform().m11() * resolution;
    EXPECT_NEAR(preview.drawnDpi(), dpi, 1);
    EXPECT_LT(preview.drawnPart().width(), area.width()) << "only the part in view";
    // Takes what is on the screen and not the preview's own image, so the scaling done by the view
    // is part of the test.
    const QImage shown =
        view->viewport()->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    // The view's top-left corner on the paper, in the PDF's pixels at the view's resolution.
    const QPointF corner =
        page()->mapFromScene(view->mapToScene(QPoint(0, 0))) * view->transform().m11();

    const QString pdf = printedPdf(PrintKind::SingleSheet, values, picture, folder.path());
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
    ASSERT_TRUE(document);
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    // Only the window's section of the page is rendered: it starts at the view's corner and has
    // the grabbed picture's size, so the two can be compared pixel by pixel.
    const QImage printed = document->page(0)
                               ->renderToImage(dpi, dpi, qRound(corner.x()), qRound(corner.y()),
                                               shown.width(), shown.height())
                               .convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(printed.size(), shown.size());
    // Rules out that the view shows bare paper, which would match trivially.
    EXPECT_GT(darkPixels(printed), 2000) << "letters in view";
    EXPECT_TRUE(samePicture(shown, printed));
    // Two renderers smooth edges each their own way (about 40 apart here); the 200 dpi page
    // enlarged is about 150 away.
    EXPECT_LT(meanGreyDifference(shown, printed), 70);

    // Moved far beyond what was drawn: drawn anew there.
    const QRectF before = preview.drawnPart();
    // The opposite corner of the page, which the part drawn so far does not reach.
    view->centerOn(page()->mapToScene(area.bottomRight() * resolution / 72));
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.drawnPart() != before; }, 5000));
    EXPECT_GT(preview.drawnPart().bottom(), area.height() * 0.9);
    // The whole page in view again: drawn whole, as at the start.
    widget->fitInView();
    // Back at the whole page, the drawing has to return to the standard resolution and not stay at
    // the fine one.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return preview.drawnDpi() == PrintPreview::kPageDpi; }, 5000));
    // An empty part stands for the whole page.
    EXPECT_TRUE(preview.drawnPart().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The preview from the window: opened, closed, printed from, refused.

TEST(PrintPreviewWindow, theButtonsOfferThePreviewAndNameItsShortcut) {
    // Pins the order of the actions too. Other tests reach the preview as the first action of both
    // buttons and the cut marks as actions()[2] of Command4, so a new action put before these
    // would make them trigger the wrong one.
    PanelFixture fixture;
    auto* command3 = fixture.driver().control<QPushButton>("Command3");
    auto* command4 = fixture.driver().control<QPushButton>("Command4");
    EXPECT_EQ(command3->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(command4->contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_EQ(command3->actions().size(), 2);
    EXPECT_EQ(command3->actions()[0]->text(), QStringLiteral("Vorschau …"));
    EXPECT_EQ(command3->actions()[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+P")));
    EXPECT_EQ(command3->actions()[1]->text(), QStringLiteral("Als Plakat drucken …"));
    EXPECT_EQ(command3->actions()[1]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+A")));
    ASSERT_EQ(command4->actions().size(), 3);
    EXPECT_EQ(command4->actions()[0]->text(), QStringLiteral("Vorschau …"));
    EXPECT_EQ(command4->actions()[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+K")));
    EXPECT_TRUE(command4->actions()[1]->isSeparator());
    EXPECT_EQ(command4->actions()[2]->text(), QStringLiteral("Schnittmarken"));
    EXPECT_TRUE(command4->actions()[2]->isCheckable());
    EXPECT_FALSE(command4->actions()[2]->isChecked()) << "off by default";
    // The tooltip gives the shortcut with the German key names, unlike the key sequence above.
    EXPECT_TRUE(command3->toolTip().contains(QStringLiteral("Vorschau: Strg+Umschalt+P")));
    EXPECT_TRUE(
        command3->toolTip().contains(QStringLiteral("Plakat über mehrere Blätter: "
                                                    "Strg+Umschalt+A")));
    EXPECT_TRUE(command4->toolTip().contains(QStringLiteral("Vorschau: Strg+Umschalt+K")));
    EXPECT_TRUE(command4->toolTip().contains(QStringLiteral("Schnittmarken")));
}

TEST(PrintPreviewWindow, shortcutsOpenThePreviewsWhileTheButtonsShow) {
    PanelFixture fixture;
    // One report for each preview that opened, in the order of the shortcuts.
    std::vector<PrintReport> shown;
    QObject::connect(&fixture.driver().window(), &MainWindow::printPreviewShown,
                     [&](PrintPreview* preview) {
                         // Each dialog is closed from inside its own loop; otherwise the key press
                         // that opened it would not return.
                         QTimer::singleShot(0, preview, [&, preview] {
                             shown.push_back(preview->report());
                             preview->dialog().reject();
                         });
                     });
    fixture.driver().show();
    fixture.driver().clickEntry(QStringLiteral("a.dov"));
    // A picture is chosen, but the panel with the buttons is hidden, so the shortcut must do
    // nothing yet.
    QTest::keyClick(&fixture.driver().window(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(shown.empty()) << "the panel is not shown yet";

    fixture.driver().preparePanel(QStringLiteral("A"));
    QTest::keyClick(&fixture.driver().window(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    // Back in the window once the dialog has closed.
    fixture.driver().window().activateWindow();
    // Shortcuts go to the active window, so the second key press has to wait until the main window
    // is active again.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&fixture.driver().window()));
    QTest::keyClick(&fixture.driver().window(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    // The single sheet has one copy, with no offset. The postcards have twice the page extent,
    // 272, and their copies lie 136 apart, half of it.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].pageExtent, 136);
    EXPECT_EQ(shown[0].copyOffset, 0);
    EXPECT_EQ(shown[1].pageExtent, 272);
    EXPECT_EQ(shown[1].copyOffset, 136);
    EXPECT_EQ(fixture.printer().drawingCalls(), Calls{}) << "a preview prints nothing";
}

TEST(PrintPreviewWindow, showsOnePageAndTheFactsLine) {
    PanelFixture fixture;
    fixture.preparePanel();
    int pages = 0;
    QString facts;
    QString title;
    // Starts as true, so that the check below relies on the toolbar having been looked at.
    bool toolbarHasCutMarks = true;
    // The callback just copies values out; they are checked after the dialog has closed.
    ASSERT_TRUE(fixture.preview(PrintKind::SingleSheet, [&](PrintPreview& preview) {
        pages = preview.dialog().findChild<QPrintPreviewWidget*>()->pageCount();
        facts = preview.facts().text();
        title = preview.dialog().windowTitle();
        const auto actions = preview.dialog().findChild<QToolBar*>()->actions();
        toolbarHasCutMarks = std::any_of(actions.begin(), actions.end(), [](QAction* action) {
            return action->text() == u"Schnittmarken";
        });
    }));
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(facts.startsWith(QStringLiteral("Es druckt „"))) << facts.toStdString();
    EXPECT_TRUE(title.contains(fixture.folder().filePath(QStringLiteral("a.dov"))));
    EXPECT_FALSE(toolbarHasCutMarks) << "the single sheet has no cut marks";
}

TEST(PrintPreviewWindow, closedPrintsNothingAndLeavesNoFile) {
    FixtureFolder out;
    // Without a printer a print is saved in this folder, so an empty folder afterwards shows that
    // nothing was printed.
    QtPrinterSurface printer(QtPrinterSurface::Destination::noPrinter(out.path()));
    PanelFixture fixture(&printer);
    fixture.preparePanel();
    // The working folder is compared too, to catch a file written to a relative path.
    const QStringList here = QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const PrintKind kind : {PrintKind::SingleSheet, PrintKind::FourPostcards}) {
        ASSERT_TRUE(
            fixture.preview(kind, [](PrintPreview& preview) { preview.dialog().reject(); }));
    }
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(QDir(fixture.folder().path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("a.dov")});
    EXPECT_EQ(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot), here);
    EXPECT_EQ(fixture.driver().messageTexts(), QStringList());
}

struct FromPreviewCase {
    const char* name;
    PrintKind kind;
    const char* button;
    bool cutMarks;
    // Whether Label3 is clicked first, so that the print asks for the printer.
    bool printerDialog;
};

class PrintFromPreview : public testing::TestWithParam<FromPreviewCase> {};

// What reaches the printer is exactly what the button sends.
TEST_P(PrintFromPreview, runsThePrintOfTheButton) {
    const FromPreviewCase& c = GetParam();
    // Used for both windows, so that the button and the preview start from the same panel.
    const auto prepare = [&](PanelFixture& fixture) {
        fixture.preparePanel(QStringLiteral("Karte"));
        if (c.cutMarks) {
            fixture.driver().control<QPushButton>("Command4")->actions()[2]->setChecked(true);
        }
        if (c.printerDialog) {
            fixture.driver().click("Label3");
        }
    };
    Calls byButton;
    QStringList toldByButton;
    {
        // Lives in a block of its own: its window is gone before the second fixture is made, which
        // then sets the settings path to a new folder. A cut-mark setting stored by the first
        // cannot reach the second.
        PanelFixture fixture(nullptr, smallPicture());
        prepare(fixture);
        fixture.driver().click(c.button);
        byButton = fixture.printer().drawingCalls();
        toldByButton = fixture.driver().messageTexts();
    }
    PanelFixture fixture(nullptr, smallPicture());
    prepare(fixture);
    ASSERT_TRUE(fixture.preview(c.kind, [](PrintPreview& preview) {
        // Leaves the callback and not the test when it fails; the check for calls after the dialog
        // then fails too.
        ASSERT_NE(preview.printAction(), nullptr);
        preview.printAction()->trigger();
    }));
    // Two empty lists would be equal, so there has to be a print at all.
    EXPECT_FALSE(fixture.printer().drawingCalls().empty());
    EXPECT_EQ(fixture.printer().drawingCalls(), byButton);
    const Calls calls = fixture.printer().drawingCalls();
    // The printer dialog comes up once for the print and not a second time for the preview.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), QStringLiteral("ShowPrinter")),
              c.printerDialog ? 1 : 0);
    // Lines are drawn for the cut marks alone, so their number is the number of marks on the
    // postcards and 0 otherwise.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const QString& call) { return call.startsWith(u"Line "); }),
              c.cutMarks && c.kind == PrintKind::FourPostcards ? CutMarks::kCount : 0);
    // The same words too: what the page shows of letters that do not fit their cells.
    EXPECT_EQ(fixture.driver().messageTexts(), toldByButton);
}

INSTANTIATE_TEST_SUITE_P(
    Prints, PrintFromPreview,
    testing::Values(
        FromPreviewCase{"singleSheet", PrintKind::SingleSheet, "Command3", false, false},
        FromPreviewCase{"fourPostcards", PrintKind::FourPostcards, "Command4", false, false},
        FromPreviewCase{"fourPostcardsCutMarks", PrintKind::FourPostcards, "Command4", true, false},
        FromPreviewCase{"withThePrinterDialog", PrintKind::SingleSheet, "Command3", false, true}),
    testcases::caseName);

// Without a printer a print from the preview is saved as the button's is, next to the first.
TEST(PrintFromPreview, followsTheDestinationRulesOfThePrint) {
    FixtureFolder out;
    QtPrinterSurface printer(QtPrinterSurface::Destination::noPrinter(out.path()));
    PanelFixture fixture(&printer, smallPicture());
    fixture.preparePanel();
    ASSERT_TRUE(fixture.preview(PrintKind::SingleSheet,
                                [](PrintPreview& preview) { preview.printAction()->trigger(); }));
    // The second print has the same name to save under, so it takes " (2)" and leaves the first
    // file as it is.
    fixture.driver().click("Command3");
    const QString first = QDir(out.path()).filePath(QStringLiteral("a.dov.pdf"));
    const QString second = QDir(out.path()).filePath(QStringLiteral("a.dov (2).pdf"));
    const QStringList messages = fixture.driver().messageTexts();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("„%1“ gespeichert.").arg(first)))
        << messages[0].toStdString();
    // The two messages may differ in the file's path and in nothing else.
    EXPECT_EQ(messages[1], QString(messages[0]).replace(first, second));
    EXPECT_TRUE(samePicture(rendered(first, 100), rendered(second, 100)));
}

// A page set up in the preview is the one printed, and the printer's from then on.
TEST(PrintFromPreview, printsOnThePageSetUpInThePreview) {
    FixtureFolder out;
    QtPrinterSurface printer(QtPrinterSurface::Destination::noPrinter(out.path()));
    PanelFixture fixture(&printer, smallPicture());
    fixture.preparePanel();
    ASSERT_TRUE(fixture.preview(PrintKind::SingleSheet, [](PrintPreview& preview) {
        // The dialog's landscape action is found by its text. The text is looked up in Qt's own
        // translations, so the search works in whichever language is loaded.
        for (QAction* action : preview.dialog().findChildren<QAction*>()) {
            if (action->text() == QCoreApplication::translate("QPrintPreviewDialog", "Landscape")) {
                action->trigger();
            }
        }
        preview.printAction()->trigger();
    }));
    // Read after the dialog has closed: the page has to be taken over by the printer and not just
    // used for this one print.
    EXPECT_EQ(printer.printer().pageLayout().orientation(), QPageLayout::Landscape);
    // A coarse picture is enough to tell which side is longer.
    const QImage page = rendered(QDir(out.path()).filePath(QStringLiteral("a.dov.pdf")), 20);
    EXPECT_GT(page.width(), page.height());
}

struct RefusalCase {
    const char* name;
    /// Sets the panel up for a print that is refused.
    std::function<void(WindowDriver&)> arrange;
    // The beginning is compared, as some messages go on with details.
    QString messageStart;
};

class PrintPreviewRefused : public testing::TestWithParam<RefusalCase> {};

TEST_P(PrintPreviewRefused, withTheMessageOfThePrint) {
    const RefusalCase& c = GetParam();
    PanelFixture fixture;
    fixture.preparePanel();
    c.arrange(fixture.driver());
    // The button goes first to get the message expected of the preview.
    fixture.driver().click("Command3");
    ASSERT_EQ(fixture.driver().messageTexts().size(), 1);
    const QString byButton = fixture.driver().messageTexts().front();
    EXPECT_TRUE(byButton.startsWith(c.messageStart)) << byButton.toStdString();
    // A refused preview shows no dialog, so the callback is not run and preview() returns false.
    EXPECT_FALSE(fixture.preview(PrintKind::SingleSheet, [](PrintPreview&) {}));
    EXPECT_FALSE(fixture.preview(PrintKind::FourPostcards, [](PrintPreview&) {}));
    // Three attempts, one by the button and two for previews, give the same words three times.
    EXPECT_EQ(fixture.driver().messageTexts(), (QStringList{byButton, byButton, byButton}));
}

INSTANTIATE_TEST_SUITE_P(
    Panels, PrintPreviewRefused,
    testing::Values(RefusalCase{"sizeZero",
                                [](WindowDriver& driver) {
                                    driver.control<QComboBox>("Combo2")->setEditText(
                                        QStringLiteral("0"));
                                },
                                QStringLiteral("Die Schriftgröße „0“ ist keine Zahl über 0.")},
                    RefusalCase{"sizeTooLarge",
                                [](WindowDriver& driver) {
                                    // The "%1" checks that typed text is quoted in the message as
                                    // it stands and not taken for a place to fill.
                                    driver.control<QComboBox>("Combo2")->setEditText(
                                        QStringLiteral("2000 %1"));
                                },
                                QStringLiteral("Die Schriftgröße „2000 %1“ ist zu groß")},
                    RefusalCase{"textTooLong",
                                [](WindowDriver& driver) {
                                    // With the blank, 32768 letters: "#", 32766 times "x" and "#".
                                    driver.control<QLineEdit>("Text1")->setText(
                                        QString(32766, u'x') + QStringLiteral(" "));
                                },
                                QStringLiteral("Der Drucktext ist zu lang")},
                    RefusalCase{"fileGone",
                                [](WindowDriver& driver) {
                                    // The path is taken from the window's own state, so it is the
                                    // chosen file that disappears.
                                    QFile::remove(driver.window().state().picture.selectedPath);
                                },
                                // Gone from the folder, it is chosen no more.
                                QStringLiteral("Es ist keine Bilddatei ausgewählt.")}),
    testcases::caseName);

TEST(PrintPreviewRefused, withoutAPicture) {
    PanelFixture fixture;
    fixture.driver().show();
    bool shown = false;
    QObject::connect(&fixture.driver().window(), &MainWindow::printPreviewShown,
                     [&](PrintPreview*) { shown = true; });
    // Called directly, as the panel with its buttons has not been opened.
    fixture.driver().window().showPrintPreview(PrintKind::SingleSheet);
    EXPECT_FALSE(shown);
    EXPECT_EQ(fixture.driver().messageTexts(),
              QStringList{QStringLiteral("Es ist keine Bilddatei ausgewählt. Bitte zuerst eine "
                                         "Datei in der Liste anklicken.")});
}

// ---------------------------------------------------------------------------------------------
// The line of facts under the page.

/// The cell of the preview's page for a page extent, in points.
QSizeF cellOf(const PrintPreview& preview, std::int64_t e) {
    // The scale is `e` units wide and e + 2 high. For 136 on A4 a cell is about 538 / 136 = 4.0 by
    // 785 / 138 = 5.7 points, for 272 about 2.0 by 2.9.
    const QRectF area = preview.pageLayout().paintRect(QPageLayout::Point);
    return {area.width() / double(e), area.height() / double(e + 2)};
}

QString german(double value) {
    // One decimal with a comma, as the line of facts writes it: 3.96 becomes "4,0".
    return QLocale(QLocale::German).toString(value, 'f', 1);
}

struct FactsCase {
    const char* name;
    const char* fileName;
    QByteArray bytes;
    PrintKind kind;
    // May be written in small letters; the line of facts has to show the family's proper name.
    QString typedFont;
    QString size;
    // Has to be what the report gives for this picture and kind of print. The cell size, and with
    // it the limit, is worked out from it.
    std::int64_t pageExtent;
    /// Whether the letters overlap.
    bool overlaps;
};

class PrintPreviewFactsLine : public testing::TestWithParam<FactsCase> {};

TEST_P(PrintPreviewFactsLine, tellsTheFamilyTheSizesAndWhetherLettersOverlap) {
    const FactsCase& c = GetParam();
    PanelFixture fixture(nullptr, c.bytes, QString::fromLatin1(c.fileName));
    FixtureFolder other;
    fixture.preparePanel();
    fixture.driver().control<QComboBox>("Combo1")->setEditText(c.typedFont);
    fixture.driver().control<QComboBox>("Combo2")->setEditText(c.size);
    QString facts;
    QSizeF cell;
    PrintReport report;
    // Everything is taken while the preview exists; the cell is worked out from its own page
    // layout.
    ASSERT_TRUE(fixture.preview(c.kind, [&](PrintPreview& preview) {
        facts = preview.facts().text();
        report = preview.report();
        cell = cellOf(preview, c.pageExtent);
    }));
    EXPECT_EQ(report.pageExtent, c.pageExtent);
    QtPrinterSurface surface(QtPrinterSurface::Destination::noPrinter(other.path()));
    // This surface is asked for the family it would print the typed name with; nothing is drawn on
    // it.
    const QString family = surface.printingFamily(c.typedFont, false, false);
    EXPECT_TRUE(facts.startsWith(
        QStringLiteral("Es druckt „%1“ in %2 Punkt; eine Zelle misst %3 × %4 Punkt.")
            .arg(family, c.size, german(cell.width()), german(cell.height()))))
        << facts.toStdString();
    // The sizes in the cases are whole numbers, so no decimal comma has to be read here.
    const double letters = c.size.toDouble();
    // The largest size whose letters' outlines fit the cell, worked out from the glyphs.
    const double exact = OutlineInk::largestSize(
        OutlineInk::perPoint(family, false, false, {QStringLiteral("A")}), cell);
    // Checks the case itself against the glyphs, so a wrong entry in the table, or a font with
    // other outlines, is noticed before the text is judged.
    EXPECT_EQ(letters > exact, c.overlaps) << "exact " << exact;
    // Letters that fit get no advice, so there is no size to read from the line.
    if (!c.overlaps) {
        EXPECT_FALSE(facts.contains(QStringLiteral("ineinander"))) << facts.toStdString();
        return;
    }
    const QString overlap =
        QStringLiteral("Die Buchstaben sind größer als die Zellen und laufen ineinander; ");
    EXPECT_TRUE(facts.contains(overlap)) << facts.toStdString();
    // The advice has to end the line; the captured number is the size it names.
    const QRegularExpressionMatch named =
        QRegularExpression(
            QStringLiteral(
                "passend wären höchstens ([0-9,]+) Punkt: Rechtsklick auf die Größe\\.$"))
            .match(facts);
    ASSERT_TRUE(named.hasMatch()) << facts.toStdString();
    // The named size is the limit rounded down to a half point, so it is compared by that rule and
    // not for equality.
    EXPECT_TRUE(
        OutlineInk::isLargestStep(QLocale(QLocale::German).toDouble(named.captured(1)), exact))
        << facts.toStdString() << "; exact " << exact;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PrintPreviewFactsLine,
    testing::Values(
        // E = 136 on A4: cells of about 4 × 6 points.
        FactsCase{"defaultSizeOverlaps", "a.dov", smallPicture(), PrintKind::SingleSheet,
                  "dejavu sans mono", "10", 136, true},
        // rowBytes 4, flowing: E = 40, cells of about 14 × 20 points, which an "A" of about 21
        // points fits.
        FactsCase{"largeLettersOverlapButASmallerSizeFits", "a.sty",
                  GraphicBytes::header(4) + GraphicBytes::data(32, {{0, 0x80}}),
                  PrintKind::SingleSheet, "DejaVu Sans", "25", 40, true},
        FactsCase{"fits", "a.sty", GraphicBytes::header(4) + GraphicBytes::data(32, {{0, 0x80}}),
                  PrintKind::SingleSheet, "dejavu sans", "10", 40, false},
        FactsCase{"postcardsOverlap", "a.dov", smallPicture(), PrintKind::FourPostcards,
                  "DejaVu Sans Mono", "6", 272, true}),
    testcases::caseName);

// ---------------------------------------------------------------------------------------------
// Cut marks: in the PDF, in the preview's toolbar, and remembered.

/// Where user point (x, y) of the scale `sheet` lies on an A4 page of a4(), in points.
QPointF onPage(double x, double y, const CutMarks::Area& sheet) {
    // Carries a place over in proportion, for each direction by itself. The middle of the sheet's
    // width lands at about 28 + 538 / 2 = 297 points, the middle of the paper.
    const QRectF area = a4().paintRect(QPageLayout::Point);
    return {area.left() + (x - sheet.x1) * area.width() / (sheet.x2 - sheet.x1),
            area.top() + (y - sheet.y1) * area.height() / (sheet.y2 - sheet.y1)};
}

TEST(CutMarksPdf, darkenTheQuarterLinesOnlyWhereTheyAre) {
    FixtureFolder folder;
    const PrintPicture picture{
        PictureFile::fromPath(folder.write(QStringLiteral("a.dov"), smallPicture())), 0};
    FixtureFolder marked;
    FixtureFolder plain;
    // The same print twice, with and without marks, in folders of their own because the PDF has
    // the same name.
    const QString withMarks =
        printedPdf(PrintKind::FourPostcards, request(true), picture, marked.path());
    const QString without =
        printedPdf(PrintKind::FourPostcards, request(false), picture, plain.path());
    const CutMarks::Area sheet = CutMarks::sheet(272, true);
    for (const CutMarks::Mark& mark : CutMarks::all(272, 136)) {
        SCOPED_TRACE(testing::Message()
                     << mark.x1 << "," << mark.y1 << " to " << mark.x2 << "," << mark.y2);
        // A box around the mark's middle half, a point either side of its line.
        const QPointF from =
            onPage(mark.x1 + (mark.x2 - mark.x1) / 4, mark.y1 + (mark.y2 - mark.y1) / 4, sheet);
        // A quarter of the mark is cut off at each end, so small differences at its ends do not
        // matter.
        const QPointF to =
            onPage(mark.x2 - (mark.x2 - mark.x1) / 4, mark.y2 - (mark.y2 - mark.y1) / 4, sheet);
        // A mark is a line, so the rectangle between its two points has no width or no height. The
        // added point on each side gives it a body, and normalized() puts the corners in order
        // whichever way the mark runs.
        const QRectF box = QRectF(from, to).normalized().adjusted(-1, -1, 1, 1);
        const QImage on = rendered(withMarks, 600, box);
        const QImage off = rendered(without, 600, box);
        // 0.25 points at 600 dpi are two pixels across: a dark stroke along the whole box.
        const int along = std::max(on.width(), on.height());
        // `along` is the box's longer side. That many dark pixels make one unbroken row, and four
        // times as many allow a stroke of four pixels, where about two are expected.
        EXPECT_GE(darkPixels(on), along) << "no mark";
        EXPECT_LE(darkPixels(on), along * 4) << "more than a thin mark";
        EXPECT_EQ(darkPixels(off), 0) << "something lies on the line without marks";
    }
}

TEST(CutMarksSetting, isOffByDefaultAndSurvivesARestart) {
    // One settings folder for both windows: the second plays the program's next start.
    FreshSettings settings;
    FixtureFolder folder;
    folder.write(QStringLiteral("a.dov"), smallPicture());
    {
        RecordingPrinterSurface printer;
        WindowDriver driver(printer, folder.path());
        QAction* cutMarks = driver.control<QPushButton>("Command4")->actions()[2];
        EXPECT_FALSE(cutMarks->isChecked());
        // The first window is destroyed at the end of this block, so the second can know of the
        // change from the stored file alone.
        cutMarks->setChecked(true);
    }
    EXPECT_TRUE(settings.written().contains(QStringLiteral("Schnittmarken=true")))
        << settings.written().toStdString();
    RecordingPrinterSurface printer;
    WindowDriver driver(printer, folder.path());
    EXPECT_TRUE(driver.control<QPushButton>("Command4")->actions()[2]->isChecked());
    driver.show();
    driver.clickEntry(QStringLiteral("a.dov"));
    driver.preparePanel(QStringLiteral("AB"));
    driver.click("Command4");
    // A checked action is not enough: the setting read back has to reach the print and draw the
    // marks.
    const Calls calls = printer.drawingCalls();
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const QString& call) { return call.startsWith(u"Line "); }),
              CutMarks::kCount);
}

TEST(CutMarksSetting, theToggleInThePreviewRedrawsAndIsRemembered) {
    PanelFixture fixture(nullptr, smallPicture());
    fixture.preparePanel(QStringLiteral("AB"));
    std::vector<PrintReport> reports;
    QString facts;
    ASSERT_TRUE(fixture.preview(PrintKind::FourPostcards, [&](PrintPreview& preview) {
        // The report as it was before the toggle, for the comparison after the dialog.
        reports.push_back(preview.report());
        QAction* toggle = nullptr;
        for (QAction* action : preview.dialog().findChild<QToolBar*>()->actions()) {
            if (action->text() == u"Schnittmarken") {
                toggle = action;
            }
        }
        ASSERT_NE(toggle, nullptr);
        EXPECT_TRUE(toggle->isCheckable());
        // Acts like a click in the toolbar: the action is checked, the page redrawn with the marks
        // and the setting stored.
        toggle->trigger();
        // Lets the redrawing finish before the second report is taken.
        QCoreApplication::processEvents();
        reports.push_back(preview.report());
        facts = preview.facts().text();
    }));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_FALSE(reports[0].cutMarks);
    EXPECT_TRUE(reports[1].cutMarks);
    EXPECT_EQ(reports[1].cutMarksDrawn, CutMarks::kCount);
    EXPECT_TRUE(facts.endsWith(QStringLiteral("Schnittmarken: alle 4."))) << facts.toStdString();
    // The panel's own action has to follow the toggle in the preview, so that the button prints
    // the same page.
    EXPECT_TRUE(fixture.driver().control<QPushButton>("Command4")->actions()[2]->isChecked());
    EXPECT_TRUE(fixture.settings().written().contains(QStringLiteral("Schnittmarken=true")));
}

TEST(CutMarksSetting, thePreviewTellsAllMarksStandWhereCaptionsReachTheLines) {
    // One record: the right-hand captions start on x = H, on the line the top mark marks.
    PanelFixture fixture(nullptr, GraphicBytes::header(16) + GraphicBytes::data(16, {{2, 0xFF}}));
    fixture.preparePanel(QStringLiteral("AB"));
    // Set in the panel before the preview opens, so the marks are there from its first drawing.
    fixture.driver().control<QPushButton>("Command4")->actions()[2]->setChecked(true);
    QString facts;
    ASSERT_TRUE(fixture.preview(PrintKind::FourPostcards,
                                [&](PrintPreview& preview) { facts = preview.facts().text(); }));
    EXPECT_TRUE(facts.endsWith(QStringLiteral("Schnittmarken: alle 4."))) << facts.toStdString();
}

}  // namespace
