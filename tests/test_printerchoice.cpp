// Which printer a print goes to: the default, else the first one.

#include "output/printerchoice.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <string>

namespace {

using testcases::PrintTo;

struct ChoiceCase {
    const char* name;
    const char* defaultPrinter;
    // The order matters: without a default, the first entry is the one expected.
    QStringList available;
    const char* chosen;
};

class PrinterChoicePick : public testing::TestWithParam<ChoiceCase> {};

TEST_P(PrinterChoicePick, takesTheDefaultElseTheFirstPrinter) {
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(PrinterChoice::pick(QString::fromUtf8(c.defaultPrinter), c.available),
              QString::fromUtf8(c.chosen));
}

// In defaultWins the default stands second in the list, so a pick that merely took the first
// printer would return keller and fail. An empty list has no first entry to fall back on and must
// still give an answer.
INSTANTIATE_TEST_SUITE_P(
    Printers, PrinterChoicePick,
    testing::Values(ChoiceCase{"defaultWins", "buero", {"keller", "buero"}, "buero"},
                    ChoiceCase{"firstWithoutDefault", "", {"keller", "buero"}, "keller"},
                    ChoiceCase{"noPrinter", "", {}, ""}),
    testcases::caseName);

}  // namespace
