// The progress dialog of long work: its delay counts from the work's first step, so what comes
// before (a print's printer dialog) does not bring it up the moment the work begins.

#include "desktop/mainwindow.h"
#include "desktop/progressgate.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/recordingprintersurface.h"
#include "support/windowdriver.h"

#include <QLabel>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

// Every wait below is longer than the delay it is held against, so the outcomes do not hang
// on the machine's speed.
constexpr std::chrono::milliseconds kDelay = 200ms;
constexpr int kLonger = 350;

TEST(ProgressGateClock, startsAtTheFirstStep) {
    QWidget parent;
    parent.show();
    ProgressGate gate(&parent, "Drucken", kDelay);
    // Longer than the delay before the work's first step: the time before it does not count.
    QTest::qWait(kLonger);
    EXPECT_TRUE(gate.step(1, 10));
    EXPECT_EQ(gate.dialog(), nullptr);
    QTest::qWait(kLonger);
    EXPECT_TRUE(gate.step(2, 10));
    ASSERT_NE(gate.dialog(), nullptr);
    EXPECT_TRUE(gate.dialog()->isVisible());
}

TEST(ProgressGateClock, countsFromARestart) {
    QWidget parent;
    parent.show();
    ProgressGate gate(&parent, "Drucken", kDelay);
    EXPECT_TRUE(gate.step(1, 10));
    QTest::qWait(kLonger);
    gate.restart();
    EXPECT_TRUE(gate.step(2, 10));
    EXPECT_EQ(gate.dialog(), nullptr);
}

/// A printer whose dialog the user keeps open for a while before they print.
class SlowDialogPrinter : public RecordingPrinterSurface {
public:
    bool ShowPrinter() override {
        const bool goOn = RecordingPrinterSurface::ShowPrinter();
        QTest::qWait(2 * static_cast<int>(ProgressGate::kShowAfter.count()));
        return goOn;
    }
};

// A print that is quick once the printer dialog has closed shows no progress dialog, however
// long the printer dialog stayed open: before, its delay ran out while that dialog was up, and
// the progress dialog flashed for the first moments of the print.
TEST(ProgressGateClock, aQuickPrintAfterASlowPrinterDialogShowsNoProgress) {
    FixtureFolder folder;
    // Several progress steps long (one every 256 records), printed in a moment.
    folder.write("bild.dov",
                 GraphicBytes::header(16) + GraphicBytes::data(16 * 800, {{0, 0x80}, {9000, 1}}));
    SlowDialogPrinter printer;
    WindowDriver driver(printer, folder.path());
    driver.show();
    driver.clickEntry("bild.dov");
    driver.preparePanel("A");
    driver.click("Label3");
    ASSERT_EQ(driver.window().printerChoice(), 1);

    bool progressSeen = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (const QProgressDialog* dialog : driver.window().findChildren<QProgressDialog*>()) {
            progressSeen = progressSeen || dialog->isVisible();
        }
    });
    watcher.start(0);
    driver.click("Command3");
    watcher.stop();
    EXPECT_EQ(printer.calls().back(), QStringLiteral("EndDoc"));
    EXPECT_FALSE(progressSeen);
    EXPECT_TRUE(driver.messages().empty());
}

}  // namespace
