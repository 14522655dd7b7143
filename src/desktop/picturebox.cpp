/*
 * Draws into a backing image and shows that image on the widget. Each drawing call changes the
 * image at once and then asks for a repaint; paintEvent copies the image to the screen and adds
 * the focus frame. The flag repaintScheduled_ joins the calls made between two paints into one
 * request.
 */
#include "desktop/picturebox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTimer>

PictureBox::PictureBox(QSize logicalSize, const QFont& font, QColor background, QColor foreground,
                       QWidget* parent)
    : QWidget(parent),
      surface_(logicalSize, parent ? parent->devicePixelRatioF() : 1.0, font, background,
               foreground) {
    setFixedSize(logicalSize);
    setFocusPolicy(Qt::StrongFocus);
    // Qt then erases nothing before a paint: the image has the widget's fixed size and covers it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::Cls() {
    matchDevicePixelRatio();
    surface_.Cls();
    scheduleRepaint();
}

void PictureBox::PSet(std::int64_t x, std::int64_t y) {
    surface_.PSet(x, y);
    scheduleRepaint();
}

void PictureBox::PSetBytes(std::span<const std::uint8_t> bytes, const ByteDots& dots) {
    surface_.PSetBytes(bytes, dots);
    scheduleRepaint();
}

void PictureBox::Print(const QString& text, LineEnd end) {
    surface_.Print(text, end);
    scheduleRepaint();
}

void PictureBox::matchDevicePixelRatio() {
    surface_.setDevicePixelRatio(devicePixelRatioF());
}

void PictureBox::scheduleRepaint() {
    if (!repaintScheduled_) {
        repaintScheduled_ = true;
        update();
    }
}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
    if (!painted_) {
        // Once the window is on the screen, from the event queue so the frame goes out first.
        painted_ = true;
        QTimer::singleShot(0, this, [this] { emit firstPainted(); });
    }
    // Cleared before the drawing, so that the next change asks for a paint again; left set,
    // scheduleRepaint would stay silent from then on.
    repaintScheduled_ = false;
    matchDevicePixelRatio();
    QStylePainter painter(this);
    painter.drawImage(QPointF(0, 0), surface_.image());
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = surface_.background();
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit doubleClicked();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}
