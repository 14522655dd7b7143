/*
 * Checks ListingDiff::between by replaying the steps it returns on the shown names and comparing
 * the result with the new listing. Each case also fixes the number of steps and the names that
 * have to survive, because a diff that removed everything and added it again would reach the same
 * final list. Steps are applied one after another, so a step's row counts in the list as the
 * earlier steps left it.
 */
#include "model/listingdiff.h"
#include "support/printers.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each entry pairs the name with its own UTF-8 bytes, so both sides of a comparison are built
// alike and differ only where the names do.
std::vector<FileListEntry> entries(const QStringList& names) {
    std::vector<FileListEntry> made;
    for (const QString& name : names) {
        made.push_back({name, name.toUtf8()});
    }
    return made;
}

// The steps taken on a plain list of names, as a list widget takes them.
QStringList applied(QStringList shown, const std::vector<ListingDiff::Step>& steps) {
    for (const ListingDiff::Step& step : steps) {
        // Removing comes before inserting at the same row, so one step can replace a run: for
        // renamedInPlace, row 1 loses b.dov and gets bb.dov.
        shown.remove(step.row, step.removed);
        // Counting up from the step's row keeps the inserted names in their given order.
        for (qsizetype i = 0; i < static_cast<qsizetype>(step.inserted.size()); ++i) {
            shown.insert(step.row + i, step.inserted[static_cast<std::size_t>(i)].displayName);
        }
    }
    return shown;
}

struct DiffCase {
    const char* name;
    QStringList shown;
    QStringList listed;
    /// How many steps it takes: entries that came or went next to each other are one.
    std::size_t steps;
    /// Entries of `shown` that must never be removed (they stay, so they keep their items).
    QStringList kept;
};

class ListingDiffSteps : public testing::TestWithParam<DiffCase> {};

TEST_P(ListingDiffSteps, leadToTheNewListingAndLeaveWhatStayed) {
    const DiffCase& c = GetParam();
    const auto steps = ListingDiff::between(entries(c.shown), entries(c.listed));
    EXPECT_EQ(applied(c.shown, steps), c.listed);
    EXPECT_EQ(steps.size(), c.steps);
    // Replaying the steps, no entry that is in both listings is ever removed.
    QStringList shown = c.shown;
    for (const ListingDiff::Step& step : steps) {
        // The names are looked up before the step is applied, since its rows refer to the list as
        // it stands now.
        for (int row = step.row; row < step.row + step.removed; ++row) {
            EXPECT_FALSE(c.kept.contains(shown[row])) << shown[row].toStdString();
        }
        shown = applied(shown, {step});
    }
}

// In renamedToALaterName b.dov and c.dov stay between the removed a.dov and the new z.dov, hence 2
// steps.
INSTANTIATE_TEST_SUITE_P(
    Listings, ListingDiffSteps,
    testing::Values(
        DiffCase{"nothingChanged", {"a.dov", "b.dov"}, {"a.dov", "b.dov"}, 0, {"a.dov", "b.dov"}},
        DiffCase{"bothEmpty", {}, {}, 0, {}},
        DiffCase{"intoAnEmptyList", {}, {"a.dov", "b.dov"}, 1, {}},
        DiffCase{"allGone", {"a.dov", "b.dov"}, {}, 1, {}},
        DiffCase{"oneAppearsInTheMiddle",
                 {"a.dov", "c.dov"},
                 {"a.dov", "b.dov", "c.dov"},
                 1,
                 {"a.dov", "c.dov"}},
        DiffCase{"oneAppearsFirst", {"b.dov"}, {"a.dov", "b.dov"}, 1, {"b.dov"}},
        DiffCase{"oneAppearsLast", {"a.dov"}, {"a.dov", "b.dov"}, 1, {"a.dov"}},
        DiffCase{
            "oneVanishes", {"a.dov", "b.dov", "c.dov"}, {"a.dov", "c.dov"}, 1, {"a.dov", "c.dov"}},
        DiffCase{"renamedToALaterName",
                 {"a.dov", "b.dov", "c.dov"},
                 {"b.dov", "c.dov", "z.dov"},
                 2,
                 {"b.dov", "c.dov"}},
        DiffCase{"renamedInPlace",
                 {"a.dov", "b.dov", "c.dov"},
                 {"a.dov", "bb.dov", "c.dov"},
                 1,
                 {"a.dov", "c.dov"}},
        DiffCase{"neighboursComeTogether",
                 {"a.dov", "z.dov"},
                 {"a.dov", "m1.dov", "m2.dov", "m3.dov", "z.dov"},
                 1,
                 {"a.dov", "z.dov"}},
        DiffCase{"caseDoesNotDecideTheOrder",
                 {"a.dov", "C.dov"},
                 {"a.dov", "B.dov", "C.dov"},
                 1,
                 {"a.dov", "C.dov"}},
        DiffCase{"everythingReplaced", {"a.dov", "b.dov"}, {"c.dov", "d.dov"}, 1, {}}),
    testcases::caseName);

}  // namespace
