// What the window tells once a print is over, and whether it warns: one function maps every
// way a print ends to the text of its box.

#include "messages/printmessages.h"
#include "printing/printnote.h"

#include <QString>

#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;
using Outcome = PrinterSurface::Outcome;
using Status = Outcome::Status;
using Kind = PrintNote::Kind;

PrintNote note(Kind kind, const QString& printer = {}, const QString& path = {}, int job = 0) {
    PrintNote made(kind, printer);
    made.path = path;
    made.job = job;
    return made;
}

struct ShownCase {
    const char* name;
    Result<Outcome, PrintProblem> result;
    /// Empty: no box at all.
    QString text;
    bool warning;
};

class PrintMessagesShown : public testing::TestWithParam<ShownCase> {};

TEST_P(PrintMessagesShown, tellsWhatBecameOfThePrint) {
    const ShownCase& c = GetParam();
    const PrintMessages::Shown shown = PrintMessages::shown(c.result, QStringLiteral("/b/%1.dov"));
    EXPECT_EQ(shown.text, c.text);
    EXPECT_EQ(shown.warning, c.warning);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PrintMessagesShown,
    testing::Values(
        ShownCase{
            "handedOver",
            Outcome{Status::Printed, note(Kind::JobHanded, QStringLiteral("Büro %1"), {}, 7)},
            QStringLiteral("Der Druckauftrag Nr. 7 wurde an den Drucker „Büro %1“ übergeben."),
            false},
        ShownCase{"printedSilently", Outcome{Status::Printed, {}}, {}, false},
        ShownCase{
            "savedAsPdf",
            Outcome{Status::SavedAsPdf, note(Kind::SavedAsPdf, {}, QStringLiteral("/b/%1.pdf"))},
            QStringLiteral("Der Ausdruck wurde als PDF-Datei „/b/%1.pdf“ gespeichert."), false},
        ShownCase{"cancelledInTheDialog", Outcome{Status::Discarded, note(Kind::Cancelled)},
                  QStringLiteral("Der Druck wurde abgebrochen."), false},
        ShownCase{"cancelledInTheProgress", Outcome{Status::Discarded, {}}, {}, false},
        ShownCase{
            "failed", Outcome{Status::Failed, note(Kind::PrinterStopped, QStringLiteral("bb-pdf"))},
            QStringLiteral("Der Drucker „bb-pdf“ ist angehalten. Es wurde nichts gedruckt."), true},
        ShownCase{"stoppedBeforeThePrinter", PrintProblem{},
                  QStringLiteral("Es ist keine Bilddatei ausgewählt. Bitte zuerst eine Datei in "
                                 "der Liste anklicken."),
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
