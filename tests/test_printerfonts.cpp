// The printer's font families as the font list shows them.

#include "output/printerfonts.h"
#include "support/printers.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <string>

namespace {

using testcases::PrintTo;

struct TidyCase {
    const char* name;
    QStringList database;
    QStringList listed;
};

class PrinterFontsTidy : public testing::TestWithParam<TidyCase> {};

// The lists are compared whole, so a wrong order, a leftover duplicate or a missing family each
// fail the case.
TEST_P(PrinterFontsTidy, namesEachFamilyOnceInOrder) {
    EXPECT_EQ(PrinterFonts::tidy(GetParam().database), GetParam().listed);
}

// Three Nimbus Sans entries become one once the bracket at the end of the name is dropped. A
// bracket with more name after it, as in Odd [x] Name, belongs to the family and stays.
INSTANTIATE_TEST_SUITE_P(
    Names, PrinterFontsTidy,
    testing::Values(TidyCase{"foundryDuplicates",
                             {"Nimbus Sans [UKWN]", "Nimbus Sans [URW]", "Nimbus Sans"},
                             {"Nimbus Sans"}},
                    TidyCase{
                        "sortedWithoutCase", {"zeta", "Alpha", "beta"}, {"Alpha", "beta", "zeta"}},
                    TidyCase{"bracketInsideNameStays", {"Odd [x] Name"}, {"Odd [x] Name"}},
                    TidyCase{"blankNamesDropped", {"  ", "A"}, {"A"}}),
    testcases::caseName);

}  // namespace
