// The file list: no entry is current until the user picks one, keys preview as a click does,
// rows of one size whatever the names, and entries that come and go keep what the user sees.

#include "desktop/filelistbox.h"
#include "desktop/mainwindow.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/recordingprintersurface.h"
#include "support/windowdriver.h"

#include <QApplication>
#include <QFocusEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "support/printers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testcases::PrintTo;

// The tests choose this role themselves, so showEntries and insertEntries must store the file name
// bytes under the role they are given.
constexpr int kNativeRole = Qt::UserRole;

// Of the 16 data bytes only byte 0 is set, to 0x81: its first and its last bit. Two such files
// differ in the orientation byte alone.
QByteArray pictureFile(char orientation) {
    return GraphicBytes::header(16, orientation) + GraphicBytes::data(16, {{0, 0x81}});
}

/// A window over `names` (a.dov, b.dov and c.dov unless given), shown, with the keyboard in
/// File1.
class ListedWindow {
public:
    explicit ListedWindow(const QStringList& names = {"a.dov", "b.dov", "c.dov"})
        : driver_(printer_, folder_.path()) {
        for (const QString& name : names) {
            folder_.write(name, pictureFile('H'));
        }
        driver_.window().openFolder(folder_.nativePath());
        driver_.show();
        list()->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    QListWidget* list() { return driver_.control<QListWidget>("File1"); }
    QString previewed() {
        const QString path = driver_.window().state().picture.selectedPath;
        return path.isEmpty() ? QString() : path.mid(folder_.path().size() + 1);
    }
    /// The row previewed, or -1.
    int previewedRow() {
        const auto found = list()->findItems(previewed(), Qt::MatchExactly);
        return found.isEmpty() ? -1 : list()->row(found.front());
    }
    void press(Qt::Key key) { QTest::keyClick(list(), key); }
    const FixtureFolder& folder() const { return folder_; }
    WindowDriver& driver() { return driver_; }

private:
    // Members are built in this order and destroyed in reverse. driver_ takes the other two in its
    // constructor, so it must stay last.
    FixtureFolder folder_;
    RecordingPrinterSurface printer_;
    WindowDriver driver_;
};

struct FocusCase {
    const char* name;
    Qt::FocusReason reason;
};

class FileListFocus : public testing::TestWithParam<FocusCase> {};

// Qt makes the first entry current when the list gets the focus; then the first Down went to
// the second entry. The first Down picks the first entry.
TEST_P(FileListFocus, leavesNoEntryCurrentSoTheFirstDownPicksTheFirst) {
    ListedWindow window;
    // The constructor has already focused the list, and setFocus on the focused widget sends no
    // new focus event. The list must lose the focus first, or the reason under test never arrives.
    window.list()->clearFocus();
    window.list()->setFocus(GetParam().reason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.list()->hasFocus());
    EXPECT_EQ(window.list()->currentItem(), nullptr);
    EXPECT_TRUE(window.previewed().isEmpty());

    window.press(Qt::Key_Down);
    EXPECT_EQ(window.previewed(), "a.dov");
    EXPECT_EQ(window.list()->currentRow(), 0);
    window.press(Qt::Key_Down);
    EXPECT_EQ(window.previewed(), "b.dov");
}

INSTANTIATE_TEST_SUITE_P(Reasons, FileListFocus,
                         testing::Values(FocusCase{"tab", Qt::TabFocusReason},
                                         FocusCase{"backtab", Qt::BacktabFocusReason},
                                         FocusCase{"activeWindow", Qt::ActiveWindowFocusReason},
                                         FocusCase{"other", Qt::OtherFocusReason}),
                         testcases::caseName);

// A focus that dropped the current entry would make the Down below start again at a.dov instead of
// going from b.dov to c.dov.
TEST(FileListFocus, keepsTheEntryTheUserPicked) {
    ListedWindow window;
    window.driver().clickEntry("b.dov");
    window.list()->clearFocus();
    window.list()->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.list()->currentRow(), 1);
    window.press(Qt::Key_Down);
    EXPECT_EQ(window.previewed(), "c.dov");
}

struct KeyCase {
    const char* name;
    Qt::Key key;
};

class FileListKeys : public testing::TestWithParam<KeyCase> {};

// As a second click does: the current entry is previewed again, as the file is now.
TEST_P(FileListKeys, previewTheCurrentEntryAgain) {
    ListedWindow window;
    window.press(Qt::Key_Down);
    ASSERT_EQ(window.previewed(), "a.dov");
    const auto upright = window.driver().inkedPixels("Ausgabe");
    // The name stays the same, so the selected path and the row cannot show whether the key read
    // the file again; only the pixels can.
    window.folder().write("a.dov", pictureFile('V'));
    window.press(GetParam().key);
    EXPECT_EQ(window.previewed(), "a.dov");
    EXPECT_EQ(window.list()->currentRow(), 0);
    EXPECT_EQ(window.list()->selectedItems(), QList<QListWidgetItem*>{window.list()->item(0)});
    EXPECT_NE(window.driver().inkedPixels("Ausgabe"), upright);
}

TEST_P(FileListKeys, previewNothingWhileNoEntryIsCurrent) {
    ListedWindow window;
    ASSERT_EQ(window.list()->currentItem(), nullptr);
    window.press(GetParam().key);
    EXPECT_TRUE(window.previewed().isEmpty());
    EXPECT_TRUE(window.driver().inkedPixels("Ausgabe").empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, FileListKeys,
                         testing::Values(KeyCase{"space", Qt::Key_Space},
                                         KeyCase{"return", Qt::Key_Return},
                                         KeyCase{"enter", Qt::Key_Enter}),
                         testcases::caseName);

// Numbers are padded to five digits, so names with one prefix sort in the order of their index:
// prefix "b" and index 600 give "b00600.dov". The native name is the same text in UTF-8.
std::vector<FileListEntry> namedEntries(int count, const QString& prefix) {
    std::vector<FileListEntry> entries;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("%1%2.dov").arg(prefix).arg(i, 5, 10, QChar('0'));
        entries.push_back({name, name.toUtf8()});
    }
    return entries;
}

QStringList namesOf(QListWidget& list) {
    QStringList names;
    for (int row = 0; row < list.count(); ++row) {
        names << list.item(row)->text();
    }
    return names;
}

TEST(FileListBox, showsTheEntriesWithTheirNativeNamesAndNoneCurrent) {
    FileListBox list;
    // The middle entry's text has U+FFFD where the file name has the byte 0xE4. That byte cannot
    // be regained from the text, so it must come back through the role.
    const std::vector<FileListEntry> entries = {{QStringLiteral("a.dov"), "a.dov"},
                                                {QString::fromUtf8("\xef\xbf\xbd"
                                                                   "rger.dov"),
                                                 "\xe4rger.dov"},
                                                {QStringLiteral("z.kif"), "z.kif"}};
    // The first fill leaves row 2 current. The second list has a row 2 as well, so a current row
    // carried over by number would be noticed.
    list.showEntries(namedEntries(5, "alt"), kNativeRole);
    list.setCurrentRow(2);
    list.showEntries(entries, kNativeRole);
    ASSERT_EQ(list.count(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(list.item(row)->text(), entries[static_cast<std::size_t>(row)].displayName);
        EXPECT_EQ(list.item(row)->data(kNativeRole).toByteArray(),
                  entries[static_cast<std::size_t>(row)].nativeName);
    }
    EXPECT_EQ(list.currentItem(), nullptr);
    EXPECT_TRUE(list.selectedItems().isEmpty());
}

// Every row has the height a row of the font has anyway and the list's width; a long name is
// cut short rather than measured, so the list never scrolls sideways.
TEST(FileListBox, givesEveryRowOneSize) {
    // The yardstick: an ordinary list of the same size with the same texts, whose row heights and
    // tops the file list must match.
    QListWidget plain;
    FileListBox list;
    // The cast gives both elements one pointer type; without it the type of the braced list could
    // not be deduced.
    for (QListWidget* shown : {&plain, static_cast<QListWidget*>(&list)}) {
        shown->resize(193, 288);
    }
    const std::vector<FileListEntry> entries = {
        {QStringLiteral("a.dov"), "a.dov"},
        {QStringLiteral("ein Name, der viel zu lang für die Liste ist.dov"), "lang.dov"},
        {QStringLiteral("b.dov"), "b.dov"}};
    for (const FileListEntry& entry : entries) {
        plain.addItem(entry.displayName);
    }
    list.showEntries(entries, kNativeRole);
    plain.show();
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    for (int row = 0; row < 3; ++row) {
        const QRect rect = list.visualItemRect(list.item(row));
        EXPECT_EQ(rect.height(), plain.visualItemRect(plain.item(row)).height()) << row;
        EXPECT_EQ(rect.top(), plain.visualItemRect(plain.item(row)).top()) << row;
        EXPECT_EQ(rect.width(), list.viewport()->width()) << row;
    }
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0);
}

// The new entries go in before this row, counted in the list of 1000 as it was, so row 1000
// appends.
struct InsertCase {
    const char* name;
    int row;
    int count;
};

class FileListInsert : public testing::TestWithParam<InsertCase> {};

// Entries that come (a few one by one, many at once) keep the current entry, the selection and
// the entry at the top of the list where the user sees them.
TEST_P(FileListInsert, keepsTheCurrentEntryTheSelectionAndTheTopRow) {
    const InsertCase& c = GetParam();
    FileListBox list;
    list.resize(193, 288);
    std::vector<FileListEntry> entries = namedEntries(1000, "b");
    list.showEntries(entries, kNativeRole);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.setCurrentRow(600);
    // This must follow setCurrentRow, which scrolls to the current row itself. Row 500 is then at
    // the top, with the current row 600 out of sight below.
    list.scrollToItem(list.item(500), QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    const QString top = list.itemAt(QPoint(1, 1))->text();

    const std::vector<FileListEntry> added = namedEntries(c.count, "a");
    list.insertEntries(c.row, added, kNativeRole);
    QCoreApplication::processEvents();

    entries.insert(entries.begin() + c.row, added.begin(), added.end());
    QStringList expected;
    for (const FileListEntry& entry : entries) {
        expected << entry.displayName;
    }
    EXPECT_EQ(namesOf(list), expected);
    EXPECT_EQ(list.item(c.row)->data(kNativeRole).toByteArray(), added.front().nativeName);
    ASSERT_NE(list.currentItem(), nullptr);
    // Compared by text, since the row number may change: 3000 entries put in at row 10 move the
    // current one from 600 to 3600, while 5 put in at 900 leave it at 600.
    EXPECT_EQ(list.currentItem()->text(), "b00600.dov");
    ASSERT_EQ(list.selectedItems().size(), 1);
    EXPECT_EQ(list.selectedItems().front()->text(), "b00600.dov");
    ASSERT_NE(list.itemAt(QPoint(1, 1)), nullptr);
    EXPECT_EQ(list.itemAt(QPoint(1, 1))->text(), top);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileListInsert,
                         testing::Values(InsertCase{"fewAbove", 10, 3},
                                         InsertCase{"fewBelow", 900, 5},
                                         InsertCase{"manyAbove", 10, 3000},
                                         InsertCase{"manyAtTheEnd", 1000, 500},
                                         InsertCase{"manyBetweenTopAndCurrent", 550, 200}),
                         testcases::caseName);

TEST(FileListBox, removesARunOfEntriesInOneStep) {
    FileListBox list;
    list.showEntries(namedEntries(10, "b"), kNativeRole);
    QSignalSpy removed(list.model(), &QAbstractItemModel::rowsRemoved);
    // The arguments are the first row and the number of rows: rows 2 to 6 go, and 0, 1, 7, 8 and 9
    // stay.
    list.removeEntries(2, 5);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(namesOf(list),
              (QStringList{"b00000.dov", "b00001.dov", "b00007.dov", "b00008.dov", "b00009.dov"}));
}

// A folder of many files is one insertion for the view, not one per file.
TEST(FileListBox, showsManyEntriesInOneStep) {
    FileListBox list;
    QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(list.model(), &QAbstractItemModel::modelReset);
    list.showEntries(namedEntries(20000, "b"), kNativeRole);
    EXPECT_EQ(list.count(), 20000);
    // The fill may announce itself by one model reset or by none, but not by rowsInserted.
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_LE(reset.count(), 1);
    EXPECT_EQ(list.item(19999)->text(), "b19999.dov");
}

/// A window over many pictures, more than File1 shows at once, with no entry current.
class LongListedWindow : public ListedWindow {
public:
    static constexpr int kCount = 60;

    LongListedWindow() : ListedWindow(names()) {}

private:
    static QStringList names() {
        QStringList made;
        for (int i = 0; i < kCount; ++i) {
            made << QStringLiteral("n%1.dov").arg(i, 2, 10, QLatin1Char('0'));
        }
        return made;
    }
};

struct StartKeyCase {
    const char* name;
    Qt::Key key;
    /// The row picked; -1 for the last.
    int row;
};

class FileListStartKeys : public testing::TestWithParam<StartKeyCase> {};

// With no entry current, Qt starts every move from the first entry: End picked the first.
TEST_P(FileListStartKeys, goWhereTheySayWhileNoEntryIsCurrent) {
    LongListedWindow window;
    ASSERT_EQ(window.list()->currentItem(), nullptr);
    window.press(GetParam().key);
    const int expected = GetParam().row < 0 ? LongListedWindow::kCount - 1 : GetParam().row;
    EXPECT_EQ(window.list()->currentRow(), expected);
    EXPECT_EQ(window.previewedRow(), expected);
    EXPECT_EQ(window.list()->selectedItems().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, FileListStartKeys,
                         testing::Values(StartKeyCase{"down", Qt::Key_Down, 0},
                                         StartKeyCase{"home", Qt::Key_Home, 0},
                                         StartKeyCase{"up", Qt::Key_Up, -1},
                                         StartKeyCase{"end", Qt::Key_End, -1}),
                         testcases::caseName);

// PgDn pages on from the first entry and PgUp back from the last, as they do from an entry.
TEST(FileListStartKeys, pageFromTheirEndOfTheList) {
    LongListedWindow fromFirst;
    fromFirst.list()->setCurrentRow(0);
    fromFirst.press(Qt::Key_PageDown);
    const int pageDown = fromFirst.list()->currentRow();
    LongListedWindow fromLast;
    fromLast.list()->setCurrentRow(LongListedWindow::kCount - 1);
    fromLast.press(Qt::Key_PageUp);
    const int pageUp = fromLast.list()->currentRow();
    // The list is longer than a page: neither lands at an end.
    ASSERT_GT(pageDown, 0);
    ASSERT_LT(pageUp, LongListedWindow::kCount - 1);

    LongListedWindow down;
    down.press(Qt::Key_PageDown);
    EXPECT_EQ(down.previewedRow(), pageDown);
    LongListedWindow up;
    up.press(Qt::Key_PageUp);
    EXPECT_EQ(up.previewedRow(), pageUp);
}

}  // namespace

// A long listing shows its first screenful at once and the rest after the first frame: the
// scroll bar does not move when the rest comes, the order is the listing's, and a key pressed
// before the rest came goes where the whole list says.
TEST(FileListBox, showsTheTopFirstAndTheRestAfterTheFirstFrame) {
    FileListBox list;
    list.resize(200, 300);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.showEntriesFromTop(namedEntries(3000, "b"), kNativeRole);
    ASSERT_LT(list.count(), 3000);
    EXPECT_GT(list.count(), 0);
    // Laid out as for the first frame.
    list.doItemsLayout();
    const int reachBefore = list.verticalScrollBar()->maximum();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.count() == 3000; }, 3000));
    EXPECT_EQ(list.verticalScrollBar()->maximum(), reachBefore);
    EXPECT_EQ(list.item(0)->text(), "b00000.dov");
    EXPECT_EQ(list.item(2999)->text(), "b02999.dov");
    EXPECT_EQ(list.item(2999)->data(kNativeRole).toByteArray(), "b02999.dov");

    FileListBox early;
    early.showEntriesFromTop(namedEntries(3000, "c"), kNativeRole);
    EXPECT_EQ(early.rowOf("c02500.dov", kNativeRole), 2500);
    FileListBox keyed;
    keyed.showEntriesFromTop(namedEntries(3000, "d"), kNativeRole);
    QTest::keyClick(&keyed, Qt::Key_End);
    ASSERT_NE(keyed.currentItem(), nullptr);
    EXPECT_EQ(keyed.currentItem()->text(), "d02999.dov");
}

// A listing shown anew replaces what was held back of the one before.
TEST(FileListBox, aNewListingDropsWhatWasHeldBack) {
    FileListBox list;
    list.showEntriesFromTop(namedEntries(3000, "b"), kNativeRole);
    list.showEntries(namedEntries(3, "c"), kNativeRole);
    list.fillIn();
    EXPECT_EQ(namesOf(list), (QStringList{"c00000.dov", "c00001.dov", "c00002.dov"}));
}
