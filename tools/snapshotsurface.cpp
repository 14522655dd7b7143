/*
 * Draws a preview into an image in memory, taking dots in twips and scaling them down to pixels.
 * The text position is kept in pixels and moves on with each Print, until Cls clears the image and
 * puts it back at the top left.
 */
#include "snapshotsurface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

SnapshotSurface::SnapshotSurface(Extent extent, int twipsPerPixel)
    : extent_(extent),
      twipsPerPixel_(twipsPerPixel),
      image_(static_cast<int>(extent.width / twipsPerPixel),
             static_cast<int>(extent.height / twipsPerPixel), QImage::Format_RGB32) {
    // A new QImage holds undefined pixels, so it has to be cleared before use.
    Cls();
}

void SnapshotSurface::Cls() {
    image_.fill(Qt::white);
    textPosition_ = {};
}

void SnapshotSurface::PSet(std::int64_t x, std::int64_t y) {
    // Negative values must go before the division, which would round -5 / 15 to column 0.
    if (x < 0 || y < 0 || x >= extent_.width || y >= extent_.height) {
        return;
    }
    const int px = static_cast<int>(x / twipsPerPixel_);
    const int py = static_cast<int>(y / twipsPerPixel_);
    // The image size is rounded down: 100 twips at 15 per pixel make 6 columns, yet x = 95 gives
    // column 6.
    if (px < image_.width() && py < image_.height()) {
        image_.setPixel(px, py, qRgb(0, 0, 0));
    }
}

void SnapshotSurface::Print(const QString& text, LineEnd end) {
    QPainter painter(&image_);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Eight points are 160 twips.
    font.setPixelSize(std::max(1, 160 / twipsPerPixel_));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font);
    // drawText expects the baseline, while the position marks the line's top.
    painter.drawText(QPointF(textPosition_.x(), textPosition_.y() + metrics.ascent()), text);
    if (end == LineEnd::NewLine) {
        textPosition_ = {0, textPosition_.y() + metrics.height()};
    } else {
        textPosition_.rx() += metrics.horizontalAdvance(text);
    }
}
