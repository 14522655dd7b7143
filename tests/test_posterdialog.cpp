/*
 * Checks the poster dialog three ways: its figures against font outlines and the printed PDF read
 * back with Poppler, its keyboard use and remembered choices on its own, and its opening,
 * printing, progress and preview from the main window. PosterWindow sets up a window that prints
 * into a folder, and withDialog() runs a callback inside the open dialog; results are copied to
 * locals there and compared after it has closed. Settings are redirected before a dialog or window
 * is built, so one test's remembered choices don't reach the next.
 */
#include "desktop/mainwindow.h"
#include "desktop/posterdialog.h"
#include "desktop/printpreview.h"
#include "messages/printmessages.h"
#include "output/qtprintersurface.h"
#include "printing/printcommand.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/outlineink.h"
#include "support/printers.h"
#include "support/windowdriver.h"

#include <poppler-qt6.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

using testcases::PrintTo;

/// The program's settings in a folder of their own for as long as the object lives.
class FreshSettings {
public:
    // QSettings::setPath() affects only settings objects created later, so this object has to
    // exist before the window or dialog that reads them. The path stays set after destruction,
    // until the next FreshSettings replaces it.
    FreshSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    }

private:
    QTemporaryDir dir_;
};

// With 10 mm margins the printable area is 190 × 277 mm (210 - 20 by 297 - 20).
QPageLayout a4() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

/// A record-row picture (E = 136 on the sheet) whose `rows` rows are inked in all 128 columns.
QByteArray fullRows(int rows) {
    // One row is 16 bytes of 0xFF, that is 128 dots; 40 rows make 640 bytes. With no gaps in the
    // ink, the letters counted on a sheet give its columns directly.
    return GraphicBytes::header(16) + QByteArray(16 * rows, '\xFF');
}

/// The letters of a PDF page, row by row from the top, each row's letters from the left, as
/// the centres of their boxes in points.
std::vector<std::vector<QPointF>> letterRows(Poppler::Document& document, int page) {
    // Letters are grouped by the height of their centre in quarter points: 100.05 and 100.1 both
    // round to 400 and share a row. The map's ordered keys then give the rows from top to bottom.
    const std::unique_ptr<Poppler::Page> p(document.page(page));
    std::map<long, std::vector<QPointF>> rows;
    for (const auto& box : p->textList()) {
        for (qsizetype i = 0; i < box->text().size(); ++i) {
            // Text other than the letter X, such as the sheet's label, is left out, so that only
            // the poster's cells are measured.
            if (box->text()[i] != u'X') {
                continue;
            }
            const QPointF at = box->charBoundingBox(static_cast<int>(i)).center();
            rows[std::lround(at.y() * 4)].push_back(at);
        }
    }
    std::vector<std::vector<QPointF>> kept;
    for (auto& [y, letters] : rows) {
        // Poppler's order of boxes isn't relied on; front() and back() of a row must be its
        // leftmost and rightmost letters.
        std::sort(letters.begin(), letters.end(),
                  [](QPointF a, QPointF b) { return a.x() < b.x(); });
        kept.push_back(letters);
    }
    return kept;
}

/// "6,9 × 10,2 Punkt" as numbers.
QSizeF shownCell(const QString& line) {
    // Anchored at both ends, so an extra word in the line fails the match. Without a match the
    // captures are empty and the size comes back as 0 × 0, after the failure has been noted.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^([0-9]+,[0-9]) × ([0-9]+,[0-9]) Punkt$")).match(line);
    EXPECT_TRUE(match.hasMatch()) << line.toStdString();
    // The dialog writes a decimal comma, which the German locale reads: "6,9" becomes 6.9.
    const QLocale german(QLocale::German);
    return {german.toDouble(match.captured(1)), german.toDouble(match.captured(2))};
}

/// "2 × 3 = 6 Blätter, …" as across, down and count.
std::vector<int> shownSheets(const QString& line) {
    // The pattern stops at "Bl" to accept both "Blatt" and "Blätter", and leaves open what
    // follows. A line that doesn't match gives three zeros.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^([0-9]+) × ([0-9]+) = ([0-9]+) Bl")).match(line);
    EXPECT_TRUE(match.hasMatch()) << line.toStdString();
    return {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()};
}

/// The window over a folder with one picture, printing without a printer into a folder of its
/// own on A4.
class PosterWindow {
public:
    // The picture and the page layout are in place before the driver builds the window, which is
    // why driver_ is an optional filled last. The number of rows decides how far down the poster
    // reaches.
    explicit PosterWindow(int rows = 40)
        : printer_(QtPrinterSurface::Destination::noPrinter(out_.path())) {
        folder_.write(QStringLiteral("a.dov"), fullRows(rows));
        printer_.setPageLayout(a4());
        driver_.emplace(printer_, folder_.path());
        driver_->show();
    }

    WindowDriver& driver() { return *driver_; }
    const FixtureFolder& folder() const { return folder_; }
    /// Clicks the picture and shows the panel with the letters "X" in `font` of `size`.
    void prepare(const QString& font = QStringLiteral("DejaVu Sans"),
                 const QString& size = QStringLiteral("10")) {
        // Font and size are entered after preparePanel(), so they hold whatever that call puts
        // into the two boxes.
        driver_->clickEntry(QStringLiteral("a.dov"));
        driver_->preparePanel(QStringLiteral("X"));
        driver_->control<QComboBox>("Combo1")->setEditText(font);
        driver_->control<QComboBox>("Combo2")->setEditText(size);
    }
    QAction& posterAction() {
        return *driver_->window().findChild<QAction*>(QStringLiteral("AlsPlakatDrucken"));
    }
    /// Opens the dialog by `open` and hands it to `use` once it shows; false where none showed.
    bool withDialog(const std::function<void(PosterDialog&)>& use,
                    const std::function<void()>& open = {}) {
        // Expects `open` to return only after the dialog has closed, because the tests read what
        // `use` stored as soon as this method returns.
        bool shown = false;
        const auto connection = QObject::connect(&driver_->window(), &MainWindow::posterDialogShown,
                                                 [&](PosterDialog* dialog) {
                                                     shown = true;
                                                     // The zero timer fires from the event loop that the
                                                     // open dialog runs, so `use` works on a dialog
                                                     // already on screen. With the dialog as context, the
                                                     // timer is dropped should the dialog be destroyed
                                                     // first.
                                                     QTimer::singleShot(0, dialog, [&, dialog] {
                                                         use(*dialog);
                                                         // Whatever `use` left open is closed, so
                                                         // the test never waits.
                                                         if (dialog->isVisible()) {
                                                             // Also reached when an ASSERT_ inside `use` fails,
                                                             // since that leaves only the callback and not the
                                                             // test.
                                                             dialog->reject();
                                                         }
                                                     });
                                                 });
        if (open) {
            open();
        } else {
            posterAction().trigger();
        }
        // The connected lambda refers to locals of this call, so it must be gone before they are.
        QObject::disconnect(connection);
        return shown;
    }
    /// The files the prints wrote.
    QStringList written() const {
        return QDir(out_.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }
    // Exactly one file must have been written. With none or several, the failure lists the names
    // and the result is null, which callers check before using it.
    std::unique_ptr<Poppler::Document> pdf() const {
        const QStringList files = written();
        EXPECT_EQ(files.size(), 1) << files.join(u' ').toStdString();
        if (files.size() != 1) {
            return nullptr;
        }
        return Poppler::Document::load(QDir(out_.path()).filePath(files.front()));
    }

private:
    // Members are built in this order and destroyed in reverse: the settings are redirected before
    // the window exists, and the window goes before the printer it prints on and the folders it
    // uses.
    FreshSettings settings_;
    FixtureFolder folder_;
    FixtureFolder out_;
    QtPrinterSurface printer_;
    std::optional<WindowDriver> driver_;
};

// Finds a control by its object name and type together, so renaming a control in the dialog or
// changing its class breaks these tests.
template <typename T>
T& child(PosterDialog& dialog, const char* name) {
    T* found = dialog.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

// ---------------------------------------------------------------------------------------------
// The figures against the letters' outlines and the printed poster.

struct FontCase {
    const char* name;
    QString font;
};

class PosterDialogFigures : public testing::TestWithParam<FontCase> {};

// Chosen by a letter size, the poster takes the fewest sheets whose cells the letters' outlines
// fit; the sheets, cells and overlap shown are those the PDF then holds.
TEST_P(PosterDialogFigures, areThoseOfThePrintedPoster) {
    const FontCase& c = GetParam();
    // The same size as the panel's text "14" below. The test switches between both ways of
    // choosing, and by sheets the letters are judged in the panel's size.
    constexpr double kPoints = 14;
    PosterWindow window;
    window.prepare(c.font, QStringLiteral("14"));
    // The family the system really uses for the requested name. If the font is replaced by
    // another, the outlines and the dialog's text are both compared for the replacement.
    const QString family = QFontInfo(QFont(c.font)).family();
    // The measure comes from the font's outlines and not from the dialog. It is per point, so an
    // ink width of 0.7 would be 9.8 points at size 14.
    const QSizeF ink = OutlineInk::perPoint(family, false, false, {QStringLiteral("X")}) * kPoints;

    std::vector<int> sheets;
    QSizeF cell;
    QSizeF fewerCell;
    QString fitting;
    QString tooSmall;
    std::int64_t overlap = 0;
    ASSERT_TRUE(window.withDialog([&](PosterDialog& dialog) {
        child<QRadioButton>(dialog, "NachSchrift").click();
        child<QDoubleSpinBox>(dialog, "Schriftgroesse").setValue(kPoints);
        sheets = shownSheets(dialog.sheetsLine().text());
        cell = shownCell(dialog.cellLine().text());
        fitting = dialog.lettersLine().text();
        ASSERT_TRUE(dialog.figures());
        overlap = dialog.figures()->overlapCells();
        // The next step asks for one sheet fewer, which needs at least two across to remain a
        // poster.
        ASSERT_GE(sheets[0], 2);
        // One sheet fewer across: cells the letters run out of.
        child<QRadioButton>(dialog, "NachBlaettern").click();
        child<QSpinBox>(dialog, "BlaetterQuer").setValue(sheets[0] - 1);
        fewerCell = shownCell(dialog.cellLine().text());
        tooSmall = dialog.lettersLine().text();
        // Going back by hand to the number found by letter size must give the same sheets down and
        // in all, so the two ways of choosing agree. The poster is then printed from this state.
        child<QSpinBox>(dialog, "BlaetterQuer").setValue(sheets[0]);
        EXPECT_EQ(shownSheets(dialog.sheetsLine().text()), sheets);
        dialog.printButton().click();
    }));
    EXPECT_TRUE(fitting.startsWith(QStringLiteral("„%1“ in 14 Punkt passt").arg(family)))
        << fitting.toStdString();
    EXPECT_TRUE(tooSmall.contains(QStringLiteral("läuft ineinander"))) << tooSmall.toStdString();
    // The outlines: within the cells shown, and too large for one sheet fewer (2 % for the
    // fonts' rounding and the shown decimal).
    EXPECT_LE(ink.width(), cell.width() * 1.02);
    EXPECT_LE(ink.height(), cell.height() * 1.02);
    // Being too large in one direction is enough, as letters collide as soon as either the width
    // or the height of a cell is exceeded.
    EXPECT_TRUE(ink.width() > fewerCell.width() * 0.98 || ink.height() > fewerCell.height() * 0.98)
        << ink.width() << " × " << ink.height();
    EXPECT_EQ(sheets[0] * sheets[1], sheets[2]);

    const auto pdf = window.pdf();
    ASSERT_TRUE(pdf);
    // One page per sheet and no more, since the plan page isn't chosen here.
    ASSERT_EQ(pdf->numPages(), sheets[2]);
    // The letters of the first sheet stand a cell apart, across and down.
    const auto rows = letterRows(*pdf, 0);
    ASSERT_GE(rows.size(), 3u);
    const std::vector<QPointF>& top = rows[0];
    ASSERT_GE(top.size(), 10u);
    // The mean over all gaps of the row: 11 letters spanning 69 points have 10 gaps of 6.9. The
    // mean evens out rounding in the single positions.
    const double across = (top.back().x() - top.front().x()) / static_cast<double>(top.size() - 1);
    const double down = (rows[2][0].y() - rows[0][0].y()) / 2;
    // The cell is shown with one decimal and may be off by 0.05 from the printed one; the last
    // thousandth is for arithmetic.
    EXPECT_NEAR(across, cell.width(), 0.051);
    EXPECT_NEAR(down, cell.height(), 0.051);
    // Each sheet repeats the overlap's cells of its left neighbour: the first row of sheets
    // shows the picture's 128 letters of a row and the shared ones again.
    std::int64_t shown = 0;
    // Sheets are printed row by row, so the first pages, as many as there are sheets across, form
    // the top row of the poster.
    for (int page = 0; page < sheets[0]; ++page) {
        const auto sheetRows = letterRows(*pdf, page);
        ASSERT_FALSE(sheetRows.empty());
        shown += static_cast<std::int64_t>(sheetRows[0].size());
    }
    // Each of the seams across repeats the overlap once: two sheets sharing 5 cells show 133
    // letters, and 133 - 128 = 1 × 5.
    EXPECT_EQ(shown - 128, (sheets[0] - 1) * overlap);
    // The default overlap of 10 mm is 28.35 points, and whole cells must cover it, less half a
    // point for the rounding of the shown cell. At 6.9 points a cell, 4 cells (27.6) would fall
    // short and 5 (34.5) suffice.
    EXPECT_GE(overlap * std::min(cell.width(), cell.height()), 10 * 72 / 25.4 - 0.5);
    // The sheet is labelled as runPoster labels it.
    const std::unique_ptr<Poppler::Page> second(pdf->page(1));
    // Pages count from 0, so page 1 is the second sheet. With at least two sheets across it lies
    // in the first row, second column.
    EXPECT_TRUE(second->text({}).contains(PrintMessages::posterSheet(2, sheets[2], 1, 2)));
}

INSTANTIATE_TEST_SUITE_P(Fonts, PosterDialogFigures,
                         testing::Values(FontCase{"sans", QStringLiteral("DejaVu Sans")},
                                         FontCase{"serif", QStringLiteral("Liberation Serif")}),
                         testcases::caseName);

// Across chosen by hand: the panel's letters, the poster's size from its cells.
TEST(PosterDialogFigures, showThePanelsLettersAndThePostersSize) {
    PosterWindow window;
    window.prepare(QStringLiteral("Liberation Serif"), QStringLiteral("6,5"));
    QString one;
    QString three;
    QString cm;
    QSizeF cell;
    ASSERT_TRUE(window.withDialog([&](PosterDialog& dialog) {
        // One sheet has no seams, so the line must end after the singular "Blatt" without a word
        // on overlap.
        child<QSpinBox>(dialog, "BlaetterQuer").setValue(1);
        one = dialog.sheetsLine().text();
        child<QSpinBox>(dialog, "BlaetterQuer").setValue(3);
        three = dialog.lettersLine().text();
        cm = dialog.posterLine().text();
        // The unrounded cell, taken from the figures and not from the text, because an error of
        // 0.05 points would grow 129-fold in the poster's width.
        cell = dialog.figures()->cellPoints();
    }));
    EXPECT_EQ(one, QStringLiteral("1 × 1 = 1 Blatt"));
    EXPECT_TRUE(
        three.startsWith(QStringLiteral("„%1“ in 6,5 Punkt ")
                             .arg(QFontInfo(QFont(QStringLiteral("Liberation Serif"))).family())))
        << three.toStdString();
    // 129 cells across (the caption's column with the 128 of the picture).
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^([0-9]+,[0-9]) × ([0-9]+,[0-9]) cm")).match(cm);
    ASSERT_TRUE(match.hasMatch()) << cm.toStdString();
    // A cell 8 points wide would give 129 × 8 / 72 × 2.54 = 36.4 cm. The tolerance again covers
    // one shown decimal.
    EXPECT_NEAR(QLocale(QLocale::German).toDouble(match.captured(1)),
                129 * cell.width() / 72 * 2.54, 0.051);
}

// Chosen by a letter size, the poster prints in it, and the panel then shows it.
TEST(PosterDialogFigures, byALetterSizePrintInThatSize) {
    PosterWindow window;
    window.prepare(QStringLiteral("DejaVu Sans"), QStringLiteral("10"));
    int count = 0;
    ASSERT_TRUE(window.withDialog([&](PosterDialog& dialog) {
        child<QRadioButton>(dialog, "NachSchrift").click();
        child<QDoubleSpinBox>(dialog, "Schriftgroesse").setValue(20);
        ASSERT_TRUE(dialog.figures());
        count = dialog.figures()->count();
        EXPECT_TRUE(dialog.lettersLine().text().contains(u"in 20 Punkt passt"))
            << dialog.lettersLine().text().toStdString();
        dialog.printButton().click();
    }));
    // The panel started with 10, so the 20 can only have come back from the dialog by way of the
    // print.
    EXPECT_EQ(window.driver().control<QComboBox>("Combo2")->currentText(), u"20");
    const auto pdf = window.pdf();
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->numPages(), count);
    // The letters of 20 points: the font's own height in the PDF's boxes.
    const std::unique_ptr<Poppler::Page> first(pdf->page(0));
    const auto boxes = first->textList();
    // Looks for the first box that begins with the letter, passing over the sheet's label and
    // other text on the page.
    const auto letter = std::find_if(boxes.begin(), boxes.end(),
                                     [](const auto& box) { return box->text().startsWith(u'X'); });
    ASSERT_NE(letter, boxes.end());
    // Measured on a device of 72 dots per inch, where a dot is a point.
    QImage points(1, 1, QImage::Format_Mono);
    // 2835 dots per metre are 72 per inch (2835 × 0.0254 = 72.009), so the font metrics come out
    // in points like the PDF's boxes.
    points.setDotsPerMeterX(2835);
    points.setDotsPerMeterY(2835);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(20);
    const QFontMetricsF metrics(font, &points);
    // Two points of slack absorb the fonts' rounding and still tell the sizes apart: a letter left
    // at 10 points would be only half as high.
    EXPECT_NEAR((*letter)->charBoundingBox(0).height(), metrics.ascent() + metrics.descent(), 2);
}

// After the print, letters that run into each other are told against the poster's cells.
TEST(PosterDialogFigures, afterThePrintTheLettersAreToldAgainstThePostersCells) {
    PosterWindow window;
    window.prepare(QStringLiteral("DejaVu Sans"), QStringLiteral("14"));
    QString cell;
    QString single;
    ASSERT_TRUE(window.withDialog([&](PosterDialog& dialog) {
        child<QSpinBox>(dialog, "BlaetterQuer").setValue(1);
        single = dialog.cellLine().text();
        child<QSpinBox>(dialog, "BlaetterQuer").setValue(2);
        cell = dialog.cellLine().text();
        EXPECT_TRUE(dialog.lettersLine().text().contains(u"ineinander"));
        dialog.printButton().click();
    }));
    // Makes sure that the two cell sizes differ as text; if they were equal, the message could
    // name the single sheet's cell and the test would not notice.
    ASSERT_NE(cell, single);
    const QStringList told = window.driver().messageTexts();
    ASSERT_EQ(told.size(), 1);
    // The message must quote the cell with the same rounding and decimal comma as the dialog's
    // line, so the user meets one figure in both places.
    EXPECT_TRUE(told[0].contains(QStringLiteral("14 Punkt sind zu groß für Zellen von ") +
                                 QString(cell).remove(QStringLiteral(" Punkt")) +
                                 QStringLiteral(" Punkt")))
        << told[0].toStdString() << " against " << cell.toStdString();
}

// ---------------------------------------------------------------------------------------------
// The dialog by keyboard, and what it remembers.

/// The dialog on its own, for a picture of 40 rows, on A4 at 1200 dpi.
class LoneDialog {
public:
    // Paper and resolution are handed in directly, so neither a window nor a printer is involved.
    // The dialog is built but not shown, which is enough for tests that only set values and click.
    LoneDialog() {
        path_ = folder_.write(QStringLiteral("a.dov"), fullRows(40));
        dialog_.emplace(request_, PrintPicture{PictureFile::fromPath(path_), 0}, a4(), 1200);
    }
    PosterDialog& dialog() { return *dialog_; }
    // Focus and Alt keys work only in an active window, so the keyboard tests have to wait for
    // that and not just for the dialog to be visible.
    void show() {
        dialog_->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&*dialog_));
    }

private:
    FixtureFolder folder_;
    QString path_;
    PrintRequest request_{QStringLiteral("X"), QStringLiteral("DejaVu Sans"), QStringLiteral("10"),
                          QStringLiteral("normal")};
    std::optional<PosterDialog> dialog_;
};

TEST(PosterDialogKeys, tabReachesEveryControlInOrder) {
    FreshSettings settings;
    LoneDialog lone;
    lone.show();
    PosterDialog& dialog = lone.dialog();
    const std::vector<QWidget*> expected = {&child<QRadioButton>(dialog, "NachBlaettern"),
                                            &child<QSpinBox>(dialog, "BlaetterQuer"),
                                            &child<QRadioButton>(dialog, "NachSchrift"),
                                            &child<QDoubleSpinBox>(dialog, "Schriftgroesse"),
                                            &child<QSpinBox>(dialog, "Ueberlappung"),
                                            &child<QCheckBox>(dialog, "Planseite"),
                                            &dialog.printButton(),
                                            &dialog.previewButton(),
                                            &dialog.cancelButton()};
    expected.front()->setFocus();
    std::vector<QWidget*> reached;
    // One step more than there are controls: nine controls give ten entries, and the tenth must be
    // the first control again, which proves that Tab goes round.
    for (std::size_t i = 0; i < expected.size() + 1; ++i) {
        reached.push_back(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    std::vector<QWidget*> round = expected;
    round.push_back(expected.front());
    // A spin box's focus lies on its line edit, whose parent is the spin box.
    for (QWidget*& widget : reached) {
        if (widget != nullptr && qobject_cast<QAbstractSpinBox*>(widget->parentWidget())) {
            widget = widget->parentWidget();
        }
    }
    EXPECT_EQ(reached, round);
    // As the default button, "Drucken" answers the Enter key.
    EXPECT_TRUE(dialog.printButton().isDefault());
}

TEST(PosterDialogKeys, eachAltKeyReachesOneControl) {
    FreshSettings settings;
    LoneDialog lone;
    lone.show();
    PosterDialog& dialog = lone.dialog();
    // Every caption with an Alt key, and the control it leads to.
    std::map<QChar, std::vector<QWidget*>> keys;
    // Returns the letter after the ampersand in lower case, so "&D" and "&d" count as the same
    // key: "&Drucken" gives 'd'. A text without an ampersand, or ending in one, has no key.
    const auto keyOf = [](const QString& text) -> std::optional<QChar> {
        const qsizetype at = text.indexOf(u'&');
        if (at < 0 || at + 1 >= text.size()) {
            return std::nullopt;
        }
        return text[at + 1].toLower();
    };
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (const auto key = keyOf(button->text())) {
            keys[*key].push_back(button);
        }
    }
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (const auto key = keyOf(label->text())) {
            // A label can't take the focus itself; its key leads to the buddy, and without one the
            // key would do nothing.
            ASSERT_NE(label->buddy(), nullptr) << label->text().toStdString();
            keys[*key].push_back(label->buddy());
        }
    }
    // Two controls on one key would make Alt only move between them instead of operating one.
    for (const auto& [key, controls] : keys) {
        EXPECT_EQ(controls.size(), 1u) << QString(key).toStdString();
    }
    // Quer, Lesbar, Überlappung, Plan, Drucken, Vorschau.
    EXPECT_EQ(keys.size(), 6u);

    QSignalSpy previews(&dialog, &PosterDialog::previewRequested);
    for (const auto& [key, controls] : keys) {
        QWidget* control = controls.front();
        // Printing closes the dialog, so its key is left for the end, after the others have been
        // tried.
        if (control == &dialog.printButton()) {
            continue;
        }
        SCOPED_TRACE(QString(key).toStdString());
        // Qt's key codes for Latin letters are the codes of the upper-case characters: 'q' becomes
        // 'Q', 0x51, which is Qt::Key_Q.
        QTest::keyClick(&dialog, static_cast<Qt::Key>(key.toUpper().unicode()), Qt::AltModifier);
        if (control == &dialog.previewButton()) {
            // A push button reached by its key is clicked with a short animation, so the signal
            // arrives only after the event loop has run; the macro keeps running it until then.
            QTRY_COMPARE(previews.size(), 1);
            continue;
        }
        QWidget* focused = QApplication::focusWidget();
        if (focused != nullptr && qobject_cast<QAbstractSpinBox*>(focused->parentWidget())) {
            focused = focused->parentWidget();
        }
        EXPECT_EQ(focused, control);
    }
    // None of the keys so far may have closed the dialog, or the Alt+D that follows would prove
    // nothing.
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_D, Qt::AltModifier);
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
}

TEST(PosterDialogChoices, areRememberedOnPrintingAndNotOnCancelling) {
    FreshSettings settings;
    {
        // Each dialog lives in its own block, so it is gone before the next one is built and reads
        // the settings afresh.
        LoneDialog lone;
        PosterDialog& dialog = lone.dialog();
        // The defaults: two across, 10 mm, no plan.
        EXPECT_TRUE(child<QRadioButton>(dialog, "NachBlaettern").isChecked());
        EXPECT_EQ(child<QSpinBox>(dialog, "BlaetterQuer").value(), 2);
        EXPECT_EQ(child<QSpinBox>(dialog, "Ueberlappung").value(), 10);
        EXPECT_FALSE(child<QCheckBox>(dialog, "Planseite").isChecked());
        child<QSpinBox>(dialog, "BlaetterQuer").setValue(3);
        // Set after the number of sheets, and no radio button is clicked. Entering a value also
        // selects its way of choosing, so the last entry wins and the next dialog opens with
        // "NachSchrift" checked.
        child<QDoubleSpinBox>(dialog, "Schriftgroesse").setValue(12.5);
        child<QSpinBox>(dialog, "Ueberlappung").setValue(15);
        child<QCheckBox>(dialog, "Planseite").setChecked(true);
        dialog.printButton().click();
    }
    {
        LoneDialog lone;
        PosterDialog& dialog = lone.dialog();
        EXPECT_TRUE(child<QRadioButton>(dialog, "NachSchrift").isChecked());
        EXPECT_EQ(child<QSpinBox>(dialog, "BlaetterQuer").value(), 3);
        EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(dialog, "Schriftgroesse").value(), 12.5);
        EXPECT_EQ(child<QSpinBox>(dialog, "Ueberlappung").value(), 15);
        EXPECT_TRUE(child<QCheckBox>(dialog, "Planseite").isChecked());
        const auto poster = dialog.poster();
        ASSERT_TRUE(poster);
        EXPECT_TRUE(poster->planPage);
        // By letter size, the request carries the dialog's size in place of the panel's "10",
        // written with a decimal comma as the panel would hold it.
        EXPECT_EQ(dialog.printRequest().sizeText, QStringLiteral("12,5"));
        // A value unlike both the default 10 and the remembered 15, so the last check can tell a
        // saved cancel from lost settings.
        child<QSpinBox>(dialog, "Ueberlappung").setValue(30);
        dialog.cancelButton().click();
    }
    LoneDialog lone;
    EXPECT_EQ(child<QSpinBox>(lone.dialog(), "Ueberlappung").value(), 15);
}

// "Vorschau …" hands on the poster the controls say and leaves the dialog open.
TEST(PosterDialogPreview, tellsThePosterAndStaysOpen) {
    FreshSettings settings;
    LoneDialog lone;
    lone.show();
    PosterDialog& dialog = lone.dialog();
    child<QSpinBox>(dialog, "BlaetterQuer").setValue(3);
    child<QCheckBox>(dialog, "Planseite").setChecked(true);
    // The poster is copied out of the signal. The connection is direct, so the value is there as
    // soon as click() returns.
    std::optional<PosterRequest> told;
    QObject::connect(&dialog, &PosterDialog::previewRequested,
                     [&](const PosterRequest& poster) { told = poster; });
    dialog.previewButton().click();
    ASSERT_TRUE(told);
    EXPECT_EQ(told->across, 3);
    EXPECT_EQ(told->overlapCells, dialog.figures()->overlapCells());
    EXPECT_TRUE(told->planPage);
    // The label is a function carried in the request, so it is first checked to be set and then
    // called with sample numbers to compare its wording.
    ASSERT_TRUE(told->label);
    EXPECT_EQ(told->label(2, 6, 1, 2), PrintMessages::posterSheet(2, 6, 1, 2));
    EXPECT_TRUE(dialog.isVisible());
}

// ---------------------------------------------------------------------------------------------
// From the window.

TEST(PosterFromWindow, isInDrucksContextMenuWithAShortcutOfItsOwn) {
    PosterWindow window;
    window.prepare();
    auto* command3 = window.driver().control<QPushButton>("Command3");
    ASSERT_EQ(command3->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList offered;
    for (const QAction* action : command3->actions()) {
        offered << action->text();
    }
    EXPECT_EQ(offered,
              (QStringList{QStringLiteral("Vorschau …"), QStringLiteral("Als Plakat drucken …")}));
    const QKeySequence keys(Qt::CTRL | Qt::SHIFT | Qt::Key_A);
    EXPECT_EQ(window.posterAction().shortcut(), keys);
    // Counts the actions in the window that hold the shortcut. Qt triggers neither of two actions
    // sharing one, so a second user of these keys would disable both.
    int sharing = 0;
    for (const QAction* action : window.driver().window().findChildren<QAction*>()) {
        sharing += action->shortcuts().contains(keys) ? 1 : 0;
    }
    EXPECT_EQ(sharing, 1);
    // The keys open it as the menu does.
    QString title;
    EXPECT_TRUE(window.withDialog([&](PosterDialog& dialog) { title = dialog.windowTitle(); },
                                  [&] {
                                      QTest::keyClick(&window.driver().window(), Qt::Key_A,
                                                      Qt::ControlModifier | Qt::ShiftModifier);
                                  }));
    EXPECT_TRUE(title.contains(window.folder().filePath(QStringLiteral("a.dov"))))
        << title.toStdString();
}

TEST(PosterFromWindow, cancelledPrintsNothing) {
    PosterWindow window;
    window.prepare();
    ASSERT_TRUE(window.withDialog([](PosterDialog& dialog) { dialog.cancelButton().click(); }));
    EXPECT_EQ(window.written(), QStringList());
    EXPECT_EQ(window.driver().messageTexts(), QStringList());
    // The picture's folder is looked at as well, so a file written beside the picture would also
    // be found.
    EXPECT_EQ(QDir(window.folder().path()).entryList(QDir::Files), QStringList{u"a.dov"_qs});
}

// Without a picture the poster is refused as "Drucken" is, and no dialog opens.
TEST(PosterFromWindow, withoutAPictureSaysWhatDruckenSays) {
    PosterWindow window;
    window.prepare();
    // Removed after the picture was clicked and the panel prepared, so both commands meet a choice
    // whose file is gone.
    ASSERT_TRUE(QFile::remove(window.folder().filePath(QStringLiteral("a.dov"))));
    window.driver().click("Command3");
    const QStringList byPrint = window.driver().messageTexts();
    ASSERT_EQ(byPrint.size(), 1);
    // The empty callback is never meant to run; the false result is the check that no dialog
    // appeared.
    EXPECT_FALSE(window.withDialog([](PosterDialog&) {}));
    const QStringList all = window.driver().messageTexts();
    // The driver's messages add up over the test: the first is from "Drucken", the second from the
    // poster, and their wording has to be the same.
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[1], byPrint[0]);
    EXPECT_EQ(all[1], PrintMessages::message(PrintProblem{}, {}));
    EXPECT_EQ(window.written(), QStringList());
}

// The progress names the sheet it prints; "Abbrechen" there ends the print with nothing written.
TEST(PosterFromWindow, progressCountsSheetsAndCanBeCancelled) {
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        // 300 rows: every sheet's walk reports its progress once.
        PosterWindow window(300);
        window.prepare();
        // Without a delay the progress shows from the start, so even a quick print can be
        // observed.
        window.driver().window().setProgressDelay(std::chrono::milliseconds(0));
        std::set<QString> labels;
        // The zero timer looks for a visible progress dialog whenever the event loop runs during
        // the print. A set keeps each label once, however often it is seen.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QProgressDialog* progress :
                 window.driver().window().findChildren<QProgressDialog*>()) {
                if (progress->isVisible()) {
                    labels.insert(progress->labelText());
                    // Cancels on the second sheet, when the first has already been printed, so the
                    // test shows that a begun document leaves no file behind.
                    if (cancel && progress->labelText().startsWith(u"Blatt 2 von")) {
                        progress->cancel();
                    }
                }
            }
        });
        int count = 0;
        ASSERT_TRUE(window.withDialog([&](PosterDialog& dialog) {
            child<QSpinBox>(dialog, "BlaetterQuer").setValue(2);
            count = dialog.figures()->count();
            // Started just before the click, as the print runs its event loop from inside that
            // call and leaves no later chance to start it.
            poll.start(0);
            dialog.printButton().click();
        }));
        poll.stop();
        // With three sheets or more, the cancel on the second one comes before the last.
        ASSERT_GE(count, 3);
        const QString path = window.folder().filePath(QStringLiteral("a.dov"));
        // Both values are filled in by a single arg() call, so a percent sign in the path can't be
        // taken for a placeholder.
        EXPECT_TRUE(labels.count(QStringLiteral("Blatt 1 von %1 von „%2“ wird gedruckt …")
                                     .arg(QString::number(count), path)))
            << labels.size();
        if (cancel) {
            EXPECT_EQ(window.written(), QStringList());
            EXPECT_EQ(window.driver().messageTexts(), QStringList());
        } else {
            // The first placeholder stands twice in the text, so this is the last sheet's label:
            // with six sheets, "Blatt 6 von 6".
            EXPECT_TRUE(labels.count(QStringLiteral("Blatt %1 von %1 von „%2“ wird gedruckt …")
                                         .arg(QString::number(count), path)));
            const auto pdf = window.pdf();
            ASSERT_TRUE(pdf);
            EXPECT_EQ(pdf->numPages(), count);
            // Told as "Drucken" tells a PDF saved for want of a printer.
            ASSERT_EQ(window.driver().messageTexts().size(), 1);
            EXPECT_TRUE(window.driver().messageTexts()[0].contains(u"gespeichert"));
        }
    }
}

// "Vorschau …" shows every page of the poster; the preview's "Drucken" prints what it shows,
// plan page included, with the poster's size worked out on the printer's page.
TEST(PosterFromWindow, previewShowsEveryPageAndItsDruckenPrintsThem) {
    PosterWindow window(300);
    window.prepare();
    int shownPages = 0;
    int count = 0;
    const auto connection = QObject::connect(
        &window.driver().window(), &MainWindow::printPreviewShown, [&](PrintPreview* preview) {
            QTimer::singleShot(0, preview, [&, preview] {
                // Lets the preview widget handle its pending events first, so that its pages are
                // laid out before they are counted.
                QCoreApplication::processEvents();
                if (auto* widget = preview->dialog().findChild<QPrintPreviewWidget*>()) {
                    shownPages = widget->pageCount();
                }
                // Prints from the preview itself, inside the poster dialog's own call, so the
                // dialog's print button isn't used in this test.
                preview->printAction()->trigger();
            });
        });
    ASSERT_TRUE(window.withDialog([&](PosterDialog& dialog) {
        child<QSpinBox>(dialog, "BlaetterQuer").setValue(2);
        child<QCheckBox>(dialog, "Planseite").setChecked(true);
        count = dialog.figures()->count();
        dialog.previewButton().click();
    }));
    QObject::disconnect(connection);
    ASSERT_GE(count, 2);
    // The plan adds one page to the sheets, in the preview and in the PDF alike.
    EXPECT_EQ(shownPages, count + 1);
    const auto pdf = window.pdf();
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->numPages(), count + 1);
    // Pages count from 0, so this index is the page after the last sheet, where the plan stands.
    const std::unique_ptr<Poppler::Page> plan(pdf->page(count));
    const QString text = plan->text(QRectF());
    EXPECT_TRUE(text.contains(u"Plan")) << text.toStdString();
    EXPECT_TRUE(text.contains(u"cm")) << "the poster's size on A4: " << text.toStdString();
}

// Closing the poster's preview leaves the dialog open and prints nothing.
TEST(PosterFromWindow, previewClosedPrintsNothing) {
    PosterWindow window;
    window.prepare();
    bool stillOpen = false;
    const auto connection = QObject::connect(
        &window.driver().window(), &MainWindow::printPreviewShown, [&](PrintPreview* preview) {
            // Closes the preview from inside its own event loop, so the click in the dialog below
            // can return.
            QTimer::singleShot(0, preview, [preview] { preview->dialog().reject(); });
        });
    ASSERT_TRUE(window.withDialog([&](PosterDialog& dialog) {
        dialog.previewButton().click();
        // Read inside the callback, because withDialog() closes a dialog still open as soon as the
        // callback ends.
        stillOpen = dialog.isVisible();
    }));
    QObject::disconnect(connection);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(window.written(), QStringList());
}

// The sheet's preview offers the poster: its action closes the preview for the poster dialog.
TEST(PosterFromWindow, theSheetsPreviewOpensThePosterDialog) {
    PosterWindow window;
    window.prepare();
    bool offered = false;
    const auto connection = QObject::connect(
        &window.driver().window(), &MainWindow::printPreviewShown, [&](PrintPreview* preview) {
            offered = preview->posterAction() != nullptr;
            // Both branches close the preview. Without the second, a preview lacking the poster
            // action would stay open and the test would wait for good.
            QTimer::singleShot(0, preview, [preview] {
                if (preview->posterAction() != nullptr) {
                    preview->posterAction()->trigger();
                } else {
                    preview->dialog().reject();
                }
            });
        });
    QAction* sheetPreview =
        window.driver().window().findChild<QAction*>(QStringLiteral("VorschauBlatt"));
    ASSERT_NE(sheetPreview, nullptr);
    // Passes the preview's action as the way to open, so the true result means that the poster
    // dialog showed by way of the preview and not from the poster action in the window.
    EXPECT_TRUE(window.withDialog([](PosterDialog&) {}, [&] { sheetPreview->trigger(); }));
    QObject::disconnect(connection);
    EXPECT_TRUE(offered);
    EXPECT_EQ(window.written(), QStringList());
}

}  // namespace
