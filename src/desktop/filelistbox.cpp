#include "desktop/filelistbox.h"

#include <QKeyEvent>

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void FileListBox::keyPressEvent(QKeyEvent* event) {
    QListWidgetItem* before = currentItem();
    QListWidget::keyPressEvent(event);
    QListWidgetItem* after = currentItem();
    if (after != nullptr && after != before) {
        emit keyboardMoved(after);
    }
}
