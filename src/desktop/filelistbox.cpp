#include "desktop/filelistbox.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVariant>

#include <utility>

/// An entry that keeps its names as members rather than in the item's list of values, so that
/// making one costs two allocations and no model update; the list reads the name in the
/// system's bytes under the role it was given.
class FileListBox::Entry : public QListWidgetItem {
public:
    Entry(const FileListEntry& entry, int nativeNameRole)
        : displayName_(entry.displayName),
          nativeName_(entry.nativeName),
          nativeNameRole_(nativeNameRole) {}

    QVariant data(int role) const override {
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            return displayName_;
        }
        return role == nativeNameRole_ ? QVariant(nativeName_) : QListWidgetItem::data(role);
    }
    void setData(int role, const QVariant& value) override {
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            displayName_ = value.toString();
        } else if (role == nativeNameRole_) {
            nativeName_ = value.toByteArray();
        } else {
            QListWidgetItem::setData(role, value);
            return;
        }
        // As the item's own setData tells its list of a change.
        if (QListWidget* list = listWidget()) {
            emit list->model()->dataChanged(list->indexFromItem(this), list->indexFromItem(this),
                                            {role});
        }
    }

private:
    QString displayName_;
    QByteArray nativeName_;
    int nativeNameRole_;
};

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void FileListBox::fixRowSize() {
    if (gridSize().isValid() || count() == 0) {
        return;
    }
    // The height a row of this font has anyway; a width of 1 lets every row take the list's
    // width, so no name is measured and the list never scrolls sideways.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex first = model()->index(0, 0);
    setGridSize(QSize(1, itemDelegateForIndex(first)->sizeHint(option, first).height()));
}

void FileListBox::showEntries(const std::vector<FileListEntry>& entries, int nativeNameRole) {
    held_.clear();
    clear();
    if (!entries.empty()) {
        {
            // Into the empty list without telling the view of each entry; the reset below
            // tells it of all of them at once. Nothing is current or selected to follow.
            const QSignalBlocker quiet(model());
            for (const FileListEntry& entry : entries) {
                addItem(new Entry(entry, nativeNameRole));
            }
        }
        reset();
    }
    fixRowSize();
}

void FileListBox::showEntriesFromTop(std::vector<FileListEntry> entries, int nativeNameRole) {
    // More than any screen shows of the list, and few enough to cost nothing to speak of.
    constexpr std::size_t kFirst = 256;
    if (entries.size() <= kFirst) {
        showEntries(entries, nativeNameRole);
        return;
    }
    showEntries(std::vector<FileListEntry>(entries.begin(), entries.begin() + kFirst),
                nativeNameRole);
    held_ = std::move(entries);
    heldFrom_ = kFirst;
    heldRole_ = nativeNameRole;
    updateGeometries();
}

void FileListBox::fillIn() {
    if (held_.empty()) {
        return;
    }
    const std::vector<FileListEntry> all = std::exchange(held_, {});
    appendEntries(std::span(all).subspan(heldFrom_), heldRole_);
}

void FileListBox::appendEntries(std::span<const FileListEntry> entries, int nativeNameRole) {
    {
        // Rows after the last one move no index the view or the selection holds; the view
        // lays the list out anew below, as it would for the rows it is told of.
        const QSignalBlocker quiet(model());
        for (const FileListEntry& entry : entries) {
            addItem(new Entry(entry, nativeNameRole));
        }
    }
    scheduleDelayedItemsLayout();
    executeDelayedItemsLayout();
}

bool FileListBox::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Paint && !held_.empty() && !fillQueued_) {
        // After this frame is on the screen.
        fillQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                fillQueued_ = false;
                fillIn();
            },
            Qt::QueuedConnection);
    }
    return QListWidget::viewportEvent(event);
}

void FileListBox::updateGeometries() {
    QListWidget::updateGeometries();
    if (!held_.empty()) {
        // As far as the list will reach once the rest is in.
        const int row = verticalScrollMode() == ScrollPerPixel ? gridSize().height() : 1;
        QScrollBar* bar = verticalScrollBar();
        bar->setRange(bar->minimum(),
                      bar->maximum() + static_cast<int>(held_.size() - heldFrom_) * row);
    }
}

void FileListBox::insertEntries(int row, std::span<const FileListEntry> entries,
                                int nativeNameRole) {
    fillIn();
    if (entries.empty()) {
        return;
    }
    const auto moved = [&](int shown) {
        return shown >= row ? shown + static_cast<int>(entries.size()) : shown;
    };
    const QModelIndex top = indexAt(QPoint(0, 0));
    const int topRow = top.isValid() ? moved(top.row()) : -1;
    // A few entries go in one by one, each a small step for the view; many would make each
    // step as long as the list, so the list is made anew and the current entry and the
    // selection are put back.
    constexpr std::size_t kOneByOne = 64;
    if (entries.size() <= kOneByOne) {
        for (const FileListEntry& entry : entries) {
            insertItem(row++, new Entry(entry, nativeNameRole));
        }
        fixRowSize();
    } else {
        std::vector<FileListEntry> all;
        all.reserve(static_cast<std::size_t>(count()) + entries.size());
        for (int shown = 0; shown < count(); ++shown) {
            if (shown == row) {
                all.insert(all.end(), entries.begin(), entries.end());
            }
            all.push_back({item(shown)->text(), item(shown)->data(nativeNameRole).toByteArray()});
        }
        if (row >= count()) {
            all.insert(all.end(), entries.begin(), entries.end());
        }
        const int current = currentRow();
        std::vector<int> selected;
        for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
            selected.push_back(moved(index.row()));
        }
        showEntries(all, nativeNameRole);
        if (current >= 0) {
            selectionModel()->setCurrentIndex(model()->index(moved(current), 0),
                                              QItemSelectionModel::NoUpdate);
        }
        for (const int shown : selected) {
            selectionModel()->select(model()->index(shown, 0), QItemSelectionModel::Select);
        }
    }
    // The entry at the top stays there, however many came above it.
    if (topRow >= 0) {
        scrollTo(model()->index(topRow, 0), QAbstractItemView::PositionAtTop);
    }
}

void FileListBox::removeEntries(int row, int count) {
    fillIn();
    if (count > 0) {
        model()->removeRows(row, count);
    }
}

bool FileListBox::follow(const std::vector<ListingDiff::Step>& steps, int nativeNameRole) {
    fillIn();
    const int current = currentRow();
    bool currentGone = false;
    for (const ListingDiff::Step& step : steps) {
        const int row = currentRow();
        currentGone =
            currentGone || (current >= 0 && row >= step.row && row < step.row + step.removed);
        removeEntries(step.row, step.removed);
        insertEntries(step.row, step.inserted, nativeNameRole);
    }
    return currentGone;
}

int FileListBox::rowOf(const QByteArray& nativeName, int nativeNameRole) {
    fillIn();
    for (int row = 0; row < count(); ++row) {
        if (item(row)->data(nativeNameRole).toByteArray() == nativeName) {
            return row;
        }
    }
    return -1;
}

void FileListBox::focusInEvent(QFocusEvent* event) {
    const bool hadCurrent = currentIndex().isValid();
    QListWidget::focusInEvent(event);
    if (!hadCurrent && currentIndex().isValid()) {
        // Qt makes the first entry current on focus; it is not chosen until the user picks it.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
    // End, PgDn and Down go where the whole list says.
    fillIn();
    QListWidgetItem* before = currentItem();
    const bool again = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                       event->key() == Qt::Key_Enter;
    if (again && before != nullptr && event->modifiers() == Qt::NoModifier) {
        // As a click on it does: chosen and previewed.
        setCurrentItem(before);
        event->accept();
        emit keyboardMoved(before);
        return;
    }
    if (before == nullptr && count() > 0 && event->modifiers() == Qt::NoModifier) {
        // Qt starts every move from the first entry while none is current; the keys that say
        // where they go start from their end of the list.
        switch (event->key()) {
            case Qt::Key_Down:
            case Qt::Key_Home:
                setCurrentRow(0);
                break;
            case Qt::Key_Up:
            case Qt::Key_End:
                setCurrentRow(count() - 1);
                break;
            case Qt::Key_PageDown:
                setCurrentRow(0, QItemSelectionModel::NoUpdate);
                QListWidget::keyPressEvent(event);
                break;
            case Qt::Key_PageUp:
                setCurrentRow(count() - 1, QItemSelectionModel::NoUpdate);
                QListWidget::keyPressEvent(event);
                break;
            default:
                QListWidget::keyPressEvent(event);
                break;
        }
    } else {
        QListWidget::keyPressEvent(event);
    }
    QListWidgetItem* after = currentItem();
    if (after != nullptr && after != before) {
        emit keyboardMoved(after);
    }
}
