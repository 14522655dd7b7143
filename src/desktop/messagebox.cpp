#include "desktop/messagebox.h"

#include <QLayout>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

MessageBox::MessageBox(Icon icon, const QString& title, const QString& text,
                       StandardButtons buttons, QWidget* parent)
    : QMessageBox(icon, title, QString(), buttons, parent) {
    setTextFormat(Qt::PlainText);
    // QMessageBox wraps a text wider than the screen anywhere, but only where its label lays
    // the text out itself, which a plain label does once its text can be selected.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setText(text);
}

void MessageBox::showEvent(QShowEvent* event) {
    // Sizes the box; on a small screen as wide as the screen, leaving out the frame.
    QMessageBox::showEvent(event);
    const QScreen* shownOn = screen();
    if (shownOn == nullptr)
        return;
    const QRect available = shownOn->availableGeometry();
    const QSize frame = frameGeometry().size() - size();
    const int widest = available.width() - std::max(frame.width(), 0);
    if (width() > widest) {
        const int height = layout() != nullptr && layout()->hasHeightForWidth()
                               ? std::max(layout()->totalHeightForWidth(widest), this->height())
                               : this->height();
        setFixedSize(widest, height);
    }
    // Placed over its window, which may reach past the screen's edge.
    QRect placed = frameGeometry();
    placed.moveLeft(std::clamp(placed.left(), available.left(),
                               std::max(available.left(), available.right() + 1 - placed.width())));
    placed.moveTop(std::clamp(placed.top(), available.top(),
                              std::max(available.top(), available.bottom() + 1 - placed.height())));
    if (placed.topLeft() != frameGeometry().topLeft())
        move(placed.topLeft());
}
