// What the window says when a print has ended: the job handed to the printer with its number,
// a print cancelled in the printer dialog; nothing for a print that ended silently or was
// cancelled in the progress dialog, which the user saw end.

#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/printers.h"
#include "support/recordingprintersurface.h"
#include "support/windowdriver.h"

#include <QMessageBox>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

using testcases::PrintTo;
using Outcome = PrinterSurface::Outcome;

/// A recording printer whose dialog and document end as the test says.
class AnsweringPrinter : public RecordingPrinterSurface {
public:
    AnsweringPrinter(bool dialogGoesOn, Outcome end)
        : dialogGoesOn_(dialogGoesOn), end_(std::move(end)) {}

    bool ShowPrinter() override {
        RecordingPrinterSurface::ShowPrinter();
        return dialogGoesOn_;
    }
    Outcome EndDoc() override {
        RecordingPrinterSurface::EndDoc();
        return end_;
    }

private:
    bool dialogGoesOn_;
    Outcome end_;
};

struct OutcomeCase {
    const char* name;
    bool askForPrinter;
    bool dialogGoesOn;
    Outcome end;
    /// The information the window shows, or none.
    std::optional<QString> shown;
};

class WindowPrintOutcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(WindowPrintOutcome, tellsWhatBecameOfThePrint) {
    const OutcomeCase& c = GetParam();
    FixtureFolder folder;
    folder.write(QStringLiteral("bild.dov"),
                 GraphicBytes::header(16) + GraphicBytes::data(16, {{0, 0x81}}));
    AnsweringPrinter printer(c.dialogGoesOn, c.end);
    WindowDriver driver(printer, folder.path());
    driver.show();
    driver.clickRow(0);
    driver.preparePanel(QStringLiteral("AB"));
    if (c.askForPrinter)
        driver.click("Label3");
    driver.click("Command3");

    if (c.shown) {
        ASSERT_EQ(driver.messages().size(), 1u);
        EXPECT_EQ(driver.messages().front().icon, QMessageBox::Information);
        EXPECT_EQ(driver.messages().front().text, *c.shown);
    } else {
        EXPECT_EQ(driver.messageTexts(), QStringList());
    }
    const auto& calls = printer.calls();
    const bool drew = std::any_of(calls.begin(), calls.end(),
                                  [](const QString& call) { return call.startsWith(u"Print "); });
    // A print cancelled in the dialog draws nothing and never ends a document.
    EXPECT_EQ(drew, c.dialogGoesOn);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), QStringLiteral("EndDoc")),
              c.dialogGoesOn ? 1 : 0);
}

const QString kHanded =
    QStringLiteral("Der Druckauftrag Nr. 12 wurde an den Drucker „Büro %1“ übergeben.");

/// Job 12 handed to the queue "Büro %1".
PrintNote handed() {
    PrintNote note(PrintNote::Kind::JobHanded, QStringLiteral("Büro %1"));
    note.job = 12;
    return note;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, WindowPrintOutcome,
    testing::Values(
        OutcomeCase{"handedOver", false, true, {Outcome::Status::Printed, handed()}, kHanded},
        OutcomeCase{"printedSilently", false, true, {Outcome::Status::Printed, {}}, std::nullopt},
        OutcomeCase{"cancelledInTheDialog",
                    true,
                    false,
                    {Outcome::Status::Printed, {}},
                    QStringLiteral("Der Druck wurde abgebrochen.")},
        OutcomeCase{
            "handedOverAfterTheDialog", true, true, {Outcome::Status::Printed, handed()}, kHanded},
        OutcomeCase{
            "discardedSilently", false, true, {Outcome::Status::Discarded, {}}, std::nullopt}),
    testcases::caseName);

}  // namespace
