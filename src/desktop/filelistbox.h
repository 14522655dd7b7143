#pragma once

#include <QListWidget>

/// The file list on the window. Besides the list's own click, it tells when the keyboard has
/// moved the current entry, so that arrow keys preview like a click does; the current entry
/// the list sets by itself on getting the focus does not count.
class FileListBox : public QListWidget {
    Q_OBJECT

public:
    explicit FileListBox(QWidget* parent = nullptr);

signals:
    /// The keyboard made `item` the current entry.
    void keyboardMoved(QListWidgetItem* item);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
