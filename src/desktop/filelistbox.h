#pragma once

#include "format/filelisting.h"
#include "model/listingdiff.h"

#include <QListWidget>

#include <span>
#include <vector>

/// The file list on the window. Besides the list's own click, it tells when the keyboard has
/// moved the current entry or asked for it (Space, Return), so that keys preview like a click
/// does. No entry is current until the user picks one: the entry Qt makes current when the
/// list gets the focus is taken back. While none is current, Down and Home pick the first
/// entry, Up and End the last, PgDn pages on from the first and PgUp back from the last.
///
/// The rows are all of one size (the height of a line of the list's font, the width of the
/// list; a name wider than that is cut short with "…"), so a folder of any size is laid out
/// without measuring its names, and entries come and go in one step each.
class FileListBox : public QListWidget {
    Q_OBJECT

public:
    explicit FileListBox(QWidget* parent = nullptr);

    /// Shows `entries` in their order instead of what was listed, each carrying its name in the
    /// system's bytes under `nativeNameRole`, in one step however many they are. No entry is
    /// current afterwards.
    void showEntries(const std::vector<FileListEntry>& entries, int nativeNameRole);
    /// As showEntries, but of a long listing only the first screenful goes in now; the rest
    /// follows once the list has painted its first frame (or sooner, where a key or a change of
    /// the list needs it). The scroll bar is sized for all of them from the start, so nothing
    /// moves when the rest comes.
    void showEntriesFromTop(std::vector<FileListEntry> entries, int nativeNameRole);
    /// Puts in what showEntriesFromTop held back, at once.
    void fillIn();
    /// Inserts `entries` before `row`; the current entry, the selection and the scroll
    /// position stay.
    void insertEntries(int row, std::span<const FileListEntry> entries, int nativeNameRole);
    /// Removes `count` entries from `row` on, in one step.
    void removeEntries(int row, int count);
    /// Takes the steps from the entries shown to a new listing of the folder: entries that
    /// stayed keep their items, and with them the current entry, the selection and the scroll
    /// position. True where the current entry went.
    bool follow(const std::vector<ListingDiff::Step>& steps, int nativeNameRole);
    /// The row of the entry whose name in the system's bytes is `nativeName`, or -1 (of all
    /// entries, those held back included).
    int rowOf(const QByteArray& nativeName, int nativeNameRole);

signals:
    /// The keyboard made `item` the current entry, or asked for the current entry again.
    void keyboardMoved(QListWidgetItem* item);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;

private:
    class Entry;

    /// Takes the row size from the first entry shown, once.
    void fixRowSize();
    /// Appends `entries` after the last row in one step; nothing current or selected moves.
    void appendEntries(std::span<const FileListEntry> entries, int nativeNameRole);

    /// The entries showEntriesFromTop holds back (from `heldFrom_` on), and their role.
    std::vector<FileListEntry> held_;
    std::size_t heldFrom_ = 0;
    int heldRole_ = 0;
    bool fillQueued_ = false;
};
