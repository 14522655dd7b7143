#include "desktop/mainwindow.h"
#include "desktop/printpanel.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/recordingprintersurface.h"
#include "support/windowdriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "support/printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using testcases::PrintTo;

using Calls = std::vector<QString>;

/// A folder with one picture, "a.dov", and a recording printer; a base of PanelFixture, so
/// both are there before its window lists the folder.
class PictureAndPrinter {
protected:
    PictureAndPrinter() {
        folder_.write(QStringLiteral("a.dov"),
                      GraphicBytes::header(16) + GraphicBytes::data(16, {{0, 0x80}}));
    }

    FixtureFolder folder_;
    RecordingPrinterSurface printer_;
};

/// The window over that folder, printing to the recording printer.
class PanelFixture : private PictureAndPrinter {
public:
    PanelFixture() : driver_(printer_, folder_.path()) {}

    WindowDriver& driver() { return driver_; }
    RecordingPrinterSurface& printer() { return printer_; }

    /// Shows the window, clicks the picture and shows the panel with "A" as the print text.
    void preparePanel() {
        driver_.show();
        driver_.clickEntry(QStringLiteral("a.dov"));
        driver_.preparePanel(QStringLiteral("A"));
    }

private:
    WindowDriver driver_;
};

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
    const char* combo;
    QString typed;
    /// The font calls of the print that follows.
    Calls fontCalls;
};

class PanelTypedText : public testing::TestWithParam<TypedCase> {};

// Typed, then the field is left, as a user goes on to the next one; then printed.
TEST_P(PanelTypedText, staysAsTypedAndPrintsAsTyped) {
    const TypedCase& c = GetParam();
    PanelFixture fixture;
    fixture.preparePanel();
    auto* combo = fixture.driver().control<QComboBox>(c.combo);
    combo->setFocus();
    QTest::keyClick(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(combo->lineEdit(), c.typed);
    fixture.driver().control("Text1")->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(combo->hasFocus());
    EXPECT_EQ(combo->currentText(), c.typed);

    fixture.driver().click("Command3");
    EXPECT_EQ(combo->currentText(), c.typed);
    const Calls calls = fixture.printer().drawingCalls();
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
    const QPoint centre = label3->mapTo(&window, label3->rect().center());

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

}  // namespace
