/*
 * Drives the program's window through WindowDriver and checks what the user is told about letter
 * sizes, pages without readable letters and a cut-mark setting that cannot be stored. PanelWindow
 * sets up a settings folder, a picture, an output folder and a printer before it opens the window;
 * a test then prepares the panel, acts, and reads the messages that came since it last asked.
 * Expected sizes come from the glyphs' outlines and the page's cell size, not from the panel. The
 * settings tests build the same parts by hand, because the settings file has to be spoilt before
 * the window exists.
 */
#include "desktop/mainwindow.h"
#include "desktop/printpanel.h"
#include "desktop/printpreview.h"
#include "output/qtprintersurface.h"
#include "printing/letterfit.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/outlineink.h"
#include "support/printers.h"
#include "support/windowdriver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace {

/// The program's settings in a folder of their own for as long as the object lives.
class FreshSettings {
public:
    // The path holds for the whole process and applies to QSettings objects made afterwards, so
    // this object has to exist before the window. It stays in force until the next call of
    // setPath.
    FreshSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    }
    /// The file the panel keeps its settings in.
    static QString file() {
        // QSettings is asked for the path instead of putting it together here, so it fits the
        // platform's own layout. Without an organisation name the application name stands in for
        // it. The object writes nothing, so the file need not exist yet, and the answer follows
        // the folder of the FreshSettings made last.
        const QString app = QCoreApplication::applicationName();
        const QString organisation = QCoreApplication::organizationName();
        return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                         organisation.isEmpty() ? app : organisation, app)
            .fileName();
    }

private:
    // Removed with all it holds when the object goes.
    QTemporaryDir dir_;
};

// Margins of 10 mm leave 190 × 277 mm to print on, about 538 × 785 points. The sizes expected
// below depend on this area.
QPageLayout a4() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

/// rowBytes 16 (E = 136 on the sheet, 272 on the postcards): dots 17 to 24 of the first row.
QByteArray smallPicture() {
    // Ten rows of 16 bytes. Offset 2 is the third byte, so its eight set bits are the dots 2 × 8 +
    // 1 = 17 to 24.
    return GraphicBytes::header(16) + GraphicBytes::data(10 * 16, {{2, 0xFF}});
}

/// The window over a folder with one picture, printing without a printer into a folder of its
/// own on A4.
class PanelWindow {
public:
    // The printer takes its folder from `out_`, which is declared before it and so already exists.
    PanelWindow() : printer_(QtPrinterSurface::Destination::noPrinter(out_.path())) {
        folder_.write(QStringLiteral("a.dov"), smallPicture());
        printer_.setPageLayout(a4());
        // Built last, once the picture lies in the folder and the printer has its page, since the
        // window works with both from its start.
        driver_.emplace(printer_, folder_.path());
        driver_->show();
    }

    WindowDriver& driver() { return *driver_; }
    QComboBox& combo2() { return *driver_->control<QComboBox>("Combo2"); }
    QAction& fitAction(PrintKind kind) {
        // Looked up by object name: the two strings have to match the names the window gives its
        // actions.
        return *driver_->window().findChild<QAction*>(
            kind == PrintKind::SingleSheet ? QStringLiteral("PassendeGroesseBlatt")
                                           : QStringLiteral("PassendeGroessePostkarten"));
    }
    /// Clicks the picture and shows the panel with `text`, in `font`.
    void prepare(const QString& text, const QString& font = QStringLiteral("DejaVu Sans")) {
        // The size is left as the panel starts with it; the test of the named size counts on that
        // being 10.
        driver_->clickEntry(QStringLiteral("a.dov"));
        driver_->preparePanel(text);
        driver_->control<QComboBox>("Combo1")->setEditText(font);
    }
    /// The messages shown since the last call.
    QStringList newMessages() {
        // The driver keeps every message, so `seen_` remembers how many were handed out. After one
        // message was read and a second has come, mid(1) gives just the second; with nothing new
        // the list is empty. Reading uses the messages up, so a test asks once after each step.
        const QStringList all = driver_->messageTexts();
        const QStringList fresh = all.mid(seen_);
        seen_ = all.size();
        return fresh;
    }

private:
    // The order of these members matters: they are built from top to bottom and destroyed from
    // bottom to top. The settings folder stands before the window opens, and the window goes
    // before the printer and the folders it uses.
    FreshSettings settings_;
    FixtureFolder folder_;
    FixtureFolder out_;
    QtPrinterSurface printer_;
    // Optional so that the constructor can write the picture first and build the window
    // afterwards; it holds a value from then on.
    std::optional<WindowDriver> driver_;
    qsizetype seen_ = 0;
};

// Reads the decimal comma: "4,5" gives 4.5. Text that is no number gives 0.
double sizeOf(const QString& text) {
    return QLocale(QLocale::German).toDouble(text);
}

/// The largest size the outlines of `letters` in `family` fit in the cells of a page of
/// `pageExtent` on A4, not rounded.
double outlineLimit(const QString& family, const QStringList& letters, std::int64_t pageExtent) {
    // QFontInfo names the family that is really used where the wanted one is not installed, so the
    // outlines measured are those of the font in use. The page extent sets the number of cells: a
    // larger one makes smaller cells and so a lower limit.
    return OutlineInk::largestSize(
        OutlineInk::perPoint(QFontInfo(QFont(family)).family(), false, false, letters),
        LetterFit::cellSize(a4().paintRect(QPageLayout::Point).size(), pageExtent));
}

// Combo2's context menu: what the line edit offers, and the two fitting sizes.
TEST(PanelFitSize, isInTheSizeBoxsContextMenu) {
    // Opens the menu by its signal and reads its entries while it is up.
    PanelWindow window;
    window.prepare(QStringLiteral("A"));
    QLineEdit* edit = window.combo2().lineEdit();
    // With this policy the line edit emits customContextMenuRequested instead of showing its own
    // menu; without it the signal sent below would stand for nothing a right click does.
    ASSERT_EQ(edit->contextMenuPolicy(), Qt::CustomContextMenu);
    QStringList offered;
    // Queued before the menu opens, because the menu runs an event loop of its own and the emit
    // below returns once it is closed. The timer fires inside that loop, notes the entries and
    // closes the menu. If no menu is up, `offered` stays empty and the checks fail.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions()) {
                offered << action->text();
            }
            menu->close();
        }
    });
    emit edit->customContextMenuRequested(QPoint(2, 2));
    EXPECT_TRUE(offered.contains(QStringLiteral("Passende Größe für das Blatt")))
        << offered.join(u'|').toStdString();
    EXPECT_TRUE(offered.contains(QStringLiteral("Passende Größe für die Postkarten")));
    // The line edit's own entries stay, above them.
    EXPECT_GT(offered.size(), 4);
    EXPECT_LT(offered.indexOf(QStringLiteral("Passende Größe für das Blatt")) + 0, offered.size());
}

// One print and what is needed to work out its fitting size apart from the window.
struct FitCase {
    const char* name;
    PrintKind kind;
    const char* button;
    QString font;
    QString text;
    // The different letters that get printed, which is not quite the text: a text with a blank
    // brings in "#".
    QStringList letters;
    // 136 for the single sheet and 272 for the postcards.
    std::int64_t pageExtent;
};

// Found by googletest through the argument's namespace, so a failing case is shown by its name and
// not as raw bytes.
void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.name;
}

class PanelFitSize : public testing::TestWithParam<FitCase> {};

// A print of letters that run into each other names the size that fits; the menu entry sets
// it, the largest half point the glyphs' outlines fit; printed in it, nothing more is said.
TEST_P(PanelFitSize, isNamedAfterThePrintAndSetByTheMenu) {
    const FitCase& c = GetParam();
    PanelWindow window;
    window.prepare(c.text, c.font);
    window.driver().click(c.button);
    const QStringList afterPrint = window.newMessages();
    ASSERT_EQ(afterPrint.size(), 1);
    // Captures the size the message recommends. The pattern is tied to the end of the text, so the
    // advice has to be the last thing said.
    const QRegularExpressionMatch named =
        QRegularExpression(QStringLiteral("\\n\\nAuf der Seite .*ineinander.*: 10 Punkt sind "
                                          "zu groß für Zellen von .*; passend wären höchstens "
                                          "([0-9,]+) Punkt: Rechtsklick auf die Größe\\.$"))
            .match(afterPrint.front());
    ASSERT_TRUE(named.hasMatch()) << afterPrint.front().toStdString();

    // Setting the size must not bring up a message of its own.
    window.fitAction(c.kind).trigger();
    EXPECT_EQ(window.newMessages(), QStringList());
    const QString set = window.combo2().currentText();
    EXPECT_EQ(set, named.captured(1));
    // Written with a decimal comma, as the list writes its sizes below 10.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9],[05]$")).match(set).hasMatch())
        << set.toStdString();
    // The limit before rounding. The size set has to be the largest half point not above it: a
    // limit of 5.7, for instance, calls for 5,5.
    const double exact = outlineLimit(c.font, c.letters, c.pageExtent);
    EXPECT_TRUE(OutlineInk::isLargestStep(sizeOf(set), exact))
        << set.toStdString() << " against " << exact;

    // The same print again still gives its one message, now without the words about letters
    // running into each other.
    window.driver().click(c.button);
    const QStringList again = window.newMessages();
    ASSERT_EQ(again.size(), 1);
    EXPECT_FALSE(again.front().contains(QStringLiteral("ineinander")))
        << again.front().toStdString();
}

// The postcards have twice the page extent of the sheet, so their cells are half as wide. In the
// serif cases the size has to suit all eight letters, so the one that needs the most room decides.
INSTANTIATE_TEST_SUITE_P(
    Prints, PanelFitSize,
    testing::Values(
        FitCase{"sansSheet", PrintKind::SingleSheet, "Command3", "DejaVu Sans", "A", {"A"}, 136},
        FitCase{
            "sansPostcards", PrintKind::FourPostcards, "Command4", "DejaVu Sans", "A", {"A"}, 272},
        FitCase{"serifWordsSheet",
                PrintKind::SingleSheet,
                "Command3",
                "Liberation Serif",
                "Hallo Welt",
                {"#", "H", "a", "l", "o", "W", "e", "t"},
                136},
        FitCase{"serifWordsPostcards",
                PrintKind::FourPostcards,
                "Command4",
                "Liberation Serif",
                "Hallo Welt",
                {"#", "H", "a", "l", "o", "W", "e", "t"},
                272}),
    testcases::caseName);

// Both sizes are rounded down to half points, so half the sheet's size and the postcards' size can
// differ by almost 0.5. Limits of 5.7 and 2.85 give 5.5 and 2.5, and 2.75 is 0.25 away from 2.5.
TEST(PanelFitSize, thePostcardsSizeIsAboutHalfTheSheets) {
    PanelWindow window;
    window.prepare(QStringLiteral("A"));
    window.fitAction(PrintKind::SingleSheet).trigger();
    const double sheet = sizeOf(window.combo2().currentText());
    window.fitAction(PrintKind::FourPostcards).trigger();
    const double postcards = sizeOf(window.combo2().currentText());
    EXPECT_NEAR(postcards, sheet / 2, 0.5);
    EXPECT_EQ(window.newMessages(), QStringList());
}

struct RefusedCase {
    const char* name;
    bool chosen;
    QString text;
    // The start of the message; the rest of its wording is left open.
    QString told;
};

class PanelFitSizeRefused : public testing::TestWithParam<RefusedCase> {};

// Without a picture or without letters there is no size to fit, and the user is told why.
TEST_P(PanelFitSizeRefused, saysWhy) {
    const RefusedCase& c = GetParam();
    PanelWindow window;
    if (c.chosen) {
        window.prepare(c.text);
    } else {
        // No entry was clicked before this, so the panel has no picture.
        window.driver().click("Command2");
    }
    // A refused request has to leave the typed size as it was.
    const QString before = window.combo2().currentText();
    window.fitAction(PrintKind::SingleSheet).trigger();
    const QStringList told = window.newMessages();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().startsWith(c.told)) << told.front().toStdString();
    EXPECT_EQ(window.combo2().currentText(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PanelFitSizeRefused,
    testing::Values(RefusedCase{"noPicture", false, {}, "Es ist keine Bilddatei ausgewählt."},
                    RefusedCase{"emptyText", true, {}, "Der Drucktext ist leer: Ohne Buchstaben"}),
    testcases::caseName);

struct PageCase {
    const char* name;
    QString text;
    QString size;
    QString told;
};

class PanelPrintedPage : public testing::TestWithParam<PageCase> {};

// A print that cannot show letters prints all the same, and says what the page shows.
TEST_P(PanelPrintedPage, isSaidWhatItShows) {
    const PageCase& c = GetParam();
    PanelWindow window;
    window.prepare(c.text);
    window.combo2().setEditText(c.size);
    window.driver().click("Command3");
    const QStringList told = window.newMessages();
    ASSERT_EQ(told.size(), 1);
    // The note on the page follows the sentence about the saved file after an empty line, in the
    // same message, so the print did take place.
    EXPECT_TRUE(told.front().contains(QStringLiteral("gespeichert.\n\n") + c.told))
        << told.front().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PanelPrintedPage,
    testing::Values(
        PageCase{"emptyTextIsBlank", {}, "10", "Die Seite bleibt weiß: Der Drucktext ist leer"},
        // 500 points on cells of 4 × 6: each letter over about a hundred cells.
        PageCase{"hugeLettersCoverTheirNeighbours", "A", "500",
                 "Auf der Seite reicht jeder Buchstabe über etwa "}),
    testcases::caseName);

// "Passende Größe" of the preview's toolbar sets the size there and in the panel.
TEST(PreviewFitSize, setsThePreviewsAndThePanelsSize) {
    // The panel's own action supplies the expected size first. Then 10 is typed again, so that the
    // preview opens with letters that are too large.
    PanelWindow window;
    window.prepare(QStringLiteral("A"));
    window.fitAction(PrintKind::SingleSheet).trigger();
    const QString fitting = window.combo2().currentText();
    window.combo2().setEditText(QStringLiteral("10"));

    QString before;
    QString after;
    // Both flags start with the value the checks refuse, so a preview that never opens fails the
    // test.
    bool enabledBefore = false;
    bool enabledAfter = true;
    const auto connection = QObject::connect(
        &window.driver().window(), &MainWindow::printPreviewShown, [&](PrintPreview* preview) {
            // The dialog blocks the trigger() below until it closes. The timer runs inside it,
            // takes the facts before and after the size is set, and rejects the dialog so that the
            // test goes on.
            QTimer::singleShot(0, preview, [&, preview] {
                before = preview->facts().text();
                enabledBefore = preview->fitAction()->isEnabled();
                preview->fitAction()->trigger();
                after = preview->facts().text();
                enabledAfter = preview->fitAction()->isEnabled();
                preview->dialog().reject();
            });
        });
    window.driver().control<QPushButton>("Command3")->actions().front()->trigger();
    // The slot refers to local variables of this test, so it must not outlive them.
    QObject::disconnect(connection);
    EXPECT_TRUE(before.contains(QStringLiteral("ineinander"))) << before.toStdString();
    EXPECT_TRUE(enabledBefore);
    EXPECT_EQ(window.combo2().currentText(), fitting);
    EXPECT_TRUE(after.contains(QStringLiteral("in %1 Punkt").arg(fitting))) << after.toStdString();
    EXPECT_FALSE(after.contains(QStringLiteral("ineinander"))) << after.toStdString();
    // At the fitting size the action has nothing left to offer.
    EXPECT_FALSE(enabledAfter);
}

// The preview of an empty text says that the sheet stays blank, and offers no size.
TEST(PreviewFitSize, ofAnEmptyTextSaysTheSheetStaysBlank) {
    PanelWindow window;
    window.prepare(QString());
    QString facts;
    // True at first, so the check below needs the preview to have been shown.
    bool enabled = true;
    const auto connection = QObject::connect(
        &window.driver().window(), &MainWindow::printPreviewShown, [&](PrintPreview* preview) {
            QTimer::singleShot(0, preview, [&, preview] {
                facts = preview->facts().text();
                enabled = preview->fitAction()->isEnabled();
                preview->dialog().reject();
            });
        });
    window.driver().control<QPushButton>("Command3")->actions().front()->trigger();
    QObject::disconnect(connection);
    EXPECT_TRUE(facts.endsWith(QStringLiteral("Der Drucktext ist leer: Die Seite bleibt weiß.")))
        << facts.toStdString();
    EXPECT_FALSE(enabled);
}

// ---------------------------------------------------------------------------------------------
// Settings that cannot be kept.

struct SettingsCase {
    const char* name;
    /// Spoils the settings file `file` so that it cannot be written.
    std::function<bool(const QString& file)> spoil;
    /// What the message says of it (`%1` the file's folder).
    QString why;
};

class CutMarksNotStored : public testing::TestWithParam<SettingsCase> {};

TEST_P(CutMarksNotStored, isToldOnce) {
    // The parts are built one by one here because the file has to be spoilt after the settings
    // path is set and before the window opens.
    const SettingsCase& c = GetParam();
    FreshSettings settings;
    const QString file = FreshSettings::file();
    ASSERT_TRUE(c.spoil(file)) << file.toStdString();
    FixtureFolder folder;
    folder.write(QStringLiteral("a.dov"), smallPicture());
    FixtureFolder out;
    QtPrinterSurface printer(QtPrinterSurface::Destination::noPrinter(out.path()));
    WindowDriver driver(printer, folder.path());
    driver.show();
    QAction* cutMarks = driver.window().findChild<QAction*>(QStringLiteral("Schnittmarken"));
    ASSERT_NE(cutMarks, nullptr);
    // Checking the action is what makes the window store the setting, and storing is what fails.
    cutMarks->setChecked(true);
    const QStringList told = driver.messageTexts();
    ASSERT_EQ(told.size(), 1);
    // The folder goes into `why` first. Then arg() fills both places in one pass, so a "%1" in a
    // path is not taken for a place to fill.
    EXPECT_TRUE(told.front().startsWith(
        QStringLiteral("Die Einstellung „Schnittmarken“ kann nicht gespeichert werden, in der "
                       "Datei „%1“: %2")
            .arg(file, QString(c.why).replace(QStringLiteral("%1"), QFileInfo(file).path()))))
        << told.front().toStdString();
    EXPECT_TRUE(told.front().contains(QStringLiteral("beim nächsten Start fehlt sie")));
    // Kept for this run; told once only.
    EXPECT_TRUE(cutMarks->isChecked());
    // Two more changes to a setting that cannot be stored; the count has to stay at one.
    cutMarks->setChecked(false);
    cutMarks->setChecked(true);
    EXPECT_EQ(driver.messageTexts().size(), 1);
}

// Puts a file where the settings folder would be made. It works as long as that folder does not
// exist; otherwise open() fails and the test stops at its ASSERT.
bool folderIsAFile(const QString& file) {
    QFile folder(QFileInfo(file).path());
    return folder.open(QIODevice::WriteOnly) && folder.write("x") == 1;
}

// Makes a folder, with its parents, under the very name of the settings file.
bool fileIsAFolder(const QString& file) {
    return QDir().mkpath(file);
}

INSTANTIATE_TEST_SUITE_P(
    Spoilt, CutMarksNotStored,
    testing::Values(
        // ~/.config/bildbetrachter a file.
        SettingsCase{"folderIsAFile", folderIsAFile, "Ihr Ordner „%1“ ist eine Datei."},
        SettingsCase{"fileIsAFolder", fileIsAFolder, "An ihrer Stelle steht ein Ordner."}),
    testcases::caseName);

TEST(CutMarksStored, sayNothing) {
    FreshSettings settings;
    FixtureFolder folder;
    folder.write(QStringLiteral("a.dov"), smallPicture());
    FixtureFolder out;
    QtPrinterSurface printer(QtPrinterSurface::Destination::noPrinter(out.path()));
    WindowDriver driver(printer, folder.path());
    driver.show();
    driver.window().findChild<QAction*>(QStringLiteral("Schnittmarken"))->setChecked(true);
    EXPECT_EQ(driver.messageTexts(), QStringList());
    // Looked at while the window still exists, so the setting has to reach the disk without
    // waiting for the window to close.
    EXPECT_TRUE(QFileInfo(FreshSettings::file()).isFile());
}

}  // namespace
