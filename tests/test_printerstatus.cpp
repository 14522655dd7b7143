// Why a printer cannot print now, asked before a print.

#include "messages/outputmessages.h"
#include "output/printerstatus.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

TEST(PrinterStatus, aPrinterWithoutANameIsNeverTakenForTheDefaultQueue) {
    const auto problem = PrinterStatus::problem(QString());
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(OutputMessages::text(*problem), QStringLiteral("Es ist kein Drucker ausgewählt."));
}

}  // namespace
