/*
 * Checks PatternText from two sides: how a text is rewritten and split into letters, and how its
 * length is counted against a limit of 32767. Each side is a parameterised fixture whose table
 * holds the input next to the expected result. The first drives text(), cycleLength() and letter()
 * with short texts; the second drives length() and fits() right at the limit and, beyond it, the
 * message that PrintMessages builds from a TextTooLong problem.
 */
#include "messages/printmessages.h"
#include "printing/patterntext.h"
#include "printing/printproblem.h"

#include <QString>
#include <QStringList>

#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

// One code point that QString stores as two UTF-16 units, so its size() is 2 where the pattern has
// to count one letter.
const QString kGrinning = QString::fromUtf8("\xF0\x9F\x98\x80");

struct PatternCase {
    const char* name;
    QString rawText;
    QString patternText;
    /// Every letter from textIndex 1 on.
    QStringList letters;
};

class PatternTextLetters : public testing::TestWithParam<PatternCase> {};

TEST_P(PatternTextLetters, makesThePatternAndItsLetters) {
    const PatternCase& c = GetParam();
    const PatternText pattern(c.rawText);
    EXPECT_EQ(pattern.text(), c.patternText);
    ASSERT_TRUE(pattern.fits());
    ASSERT_EQ(pattern.cycleLength(), c.letters.size());
    QStringList letters;
    for (std::int16_t index = 1; index <= pattern.cycleLength(); ++index) {
        letters.append(pattern.letter(index));
    }
    EXPECT_EQ(letters, c.letters);
    // Outside 1 to cycleLength there is no letter.
    EXPECT_EQ(pattern.letter(0), QString());
    EXPECT_EQ(pattern.letter(static_cast<std::int16_t>(pattern.cycleLength() + 1)), QString());
}

// A text without a blank stays as it is; otherwise a "#" goes in front and another replaces each
// blank. " a  b " has six characters, four of them blanks, and so gives seven letters.
INSTANTIATE_TEST_SUITE_P(
    Texts, PatternTextLetters,
    testing::Values(
        PatternCase{"singleWordStays", "AB", "AB", {"A", "B"}},
        PatternCase{"twoWords", "A B", "#A#B", {"#", "A", "#", "B"}},
        PatternCase{"everyBlank", " a  b ", "##a##b#", {"#", "#", "a", "#", "#", "b", "#"}},
        PatternCase{"onlyABlank", " ", "##", {"#", "#"}},
        // Only the blank itself turns into "#"; a tab is a letter like any other.
        PatternCase{"tabIsNoBlank", "a\tb", "a\tb", {"a", "\t", "b"}},
        PatternCase{"empty", "", "", {}},
        PatternCase{"outsideTheBmpIsOneLetter", kGrinning + "x", kGrinning + "x", {kGrinning, "x"}},
        PatternCase{"outsideTheBmpWithBlank",
                    "x " + kGrinning,
                    "#x#" + kGrinning,
                    {"#", "x", "#", kGrinning}},
        // A lone half of a pair cannot be joined to anything: it is a letter of its own.
        PatternCase{"loneSurrogate",
                    QString(QChar(0xD83D)) + "y",
                    QString(QChar(0xD83D)) + "y",
                    {QString(QChar(0xD83D)), "y"}}));

struct LengthCase {
    const char* name;
    QString rawText;
    qsizetype length;
    bool fits;
};

class PatternTextLength : public testing::TestWithParam<LengthCase> {};

TEST_P(PatternTextLength, countsCodePointsAgainstTheSixteenBitLimit) {
    const LengthCase& c = GetParam();
    const PatternText pattern(c.rawText);
    EXPECT_EQ(pattern.length(), c.length);
    EXPECT_EQ(pattern.fits(), c.fits);
    if (c.fits) {
        EXPECT_EQ(pattern.cycleLength(), c.length);
    } else {
        // A text that does not fit is reported by its length(), and the message has to name both
        // that count and the limit.
        PrintProblem problem;
        problem.kind = PrintProblem::Kind::TextTooLong;
        problem.count = pattern.length();
        const QString message = PrintMessages::message(problem, QString());
        EXPECT_TRUE(message.contains(QString::number(c.length)));
        EXPECT_TRUE(message.contains(QStringLiteral("32767")));
    }
}

// In the blank case 32767 characters grow to 32768 through the "#" in front. The 32767 pairs take
// 65534 UTF-16 units and must still fit, which fails as soon as units are counted instead of code
// points.
INSTANTIATE_TEST_SUITE_P(
    Lengths, PatternTextLength,
    testing::Values(LengthCase{"longestThatFits", QString(32767, u'x'), 32767, true},
                    LengthCase{"oneTooMany", QString(32768, u'x'), 32768, false},
                    LengthCase{"blankAddsAHash", QString(32766, u'x') + u' ', 32768, false},
                    LengthCase{"pairsCountOnce", kGrinning.repeated(32767), 32767, true},
                    LengthCase{"pairsOneTooMany", kGrinning.repeated(32768), 32768, false}));

}  // namespace
