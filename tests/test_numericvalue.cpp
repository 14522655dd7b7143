/*
 * Checks the number reader against a table of texts, each paired with the exact double it must
 * give, and then checks the sign of a negative zero on its own. One parameterised test runs the
 * table, so a further reading rule needs just another row. The rows describe a reader that skips
 * spaces, tabs and line feeds, stops at the first character that cannot continue the number, and
 * gives 0 where no number begins.
 */
#include "printing/numericvalue.h"

#include <QString>

#include "support/printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using testcases::PrintTo;

struct NumericCase {
    const char* name;
    QString text;
    double value;
};

class NumericValueRead : public testing::TestWithParam<NumericCase> {};

// EXPECT_EQ compares the doubles without tolerance. Infinity equals itself, so the overflow rows
// work here too, but -0.0 equals 0.0, so a row could not show the sign of a zero.
TEST_P(NumericValueRead, readsTheLeadingNumber) {
    const NumericCase& c = GetParam();
    EXPECT_EQ(NumericValue::read(c.text), c.value);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Texts, NumericValueRead,
    testing::Values(
        NumericCase{"whole", "10", 10},
        // The size list's German numbers: a comma separates the decimals as a point does.
        NumericCase{"decimalComma", "6,5", 6.5}, NumericCase{"decimalCommaAgain", "7,5", 7.5},
        NumericCase{"leadingComma", ",5", 0.5}, NumericCase{"trailingComma", "5,", 5},
        NumericCase{"secondCommaEnds", "1,2,3", 1.2},
        NumericCase{"pointAfterCommaEnds", "1,2.3", 1.2},
        NumericCase{"commaAfterPointEnds", "1.2,3", 1.2}, NumericCase{"onlyComma", ",", 0},
        NumericCase{"blanksAroundComma", " 6 , 5", 6.5},
        NumericCase{"commaBeforeExponent", "2,5e1", 25}, NumericCase{"decimalPoint", "6.5", 6.5},
        NumericCase{"leadingPoint", ".5", 0.5}, NumericCase{"trailingPoint", "5.", 5},
        NumericCase{"secondPointEnds", "1.2.3", 1.2}, NumericCase{"blanksAnywhere", " 1 2", 12},
        NumericCase{"tabsAndLineFeeds", "\t1\n2\t", 12}, NumericCase{"blankAfterSign", "- 5", -5},
        NumericCase{"plusSign", "+5", 5}, NumericCase{"lettersAfter", "12pt", 12},
        NumericCase{"noNumber", "abc", 0}, NumericCase{"empty", "", 0},
        NumericCase{"onlyBlanks", "   ", 0}, NumericCase{"onlySign", "-", 0},
        NumericCase{"doubleSign", "--5", 0}, NumericCase{"onlyPoint", ".", 0},
        // A carriage return and a no-break space are not among the ignored characters.
        NumericCase{"carriageReturnEnds", "\r7", 0},
        NumericCase{"noBreakSpaceEnds", QString(QChar(0xA0)) + "7", 0},
        NumericCase{"otherDigitsAreNotDigits", QString(QChar(0x0663)), 0},
        NumericCase{"exponent", "1e2", 100}, NumericCase{"capitalExponent", "1E2", 100},
        NumericCase{"exponentSigns", "25e-1", 2.5}, NumericCase{"exponentPlus", "1e+1", 10},
        NumericCase{"blanksInExponent", "1 e 1", 10}, NumericCase{"exponentWithoutDigits", "3e", 3},
        NumericCase{"exponentSignWithoutDigits", "3e-", 3},
        NumericCase{"exponentWithoutMantissa", "e5", 0},
        NumericCase{"tooLargeIsInfinite", "1e999", kInfinity},
        NumericCase{"tooLargeNegative", "-1e999", -kInfinity}));

// A negative zero compares equal to 0, so the first check holds for both zeros; signbit is what
// tells them apart and proves that the minus sign was kept.
TEST(NumericValueRead, negativeZeroIsNotAboveZero) {
    EXPECT_FALSE(NumericValue::read(QStringLiteral("-0")) > 0);
    EXPECT_TRUE(std::signbit(NumericValue::read(QStringLiteral("-0"))));
}

}  // namespace
