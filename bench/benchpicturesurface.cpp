/*
 * Draws dots and text into an in-memory image from coordinates in twips, 15 to a pixel; PSet()
 * writes straight through the buffer pointer the constructor keeps, so image_ must not be replaced
 * or resized afterwards.
 */
#include "benchpicturesurface.h"

#include <QFontMetrics>
#include <QPainter>

BenchPictureSurface::BenchPictureSurface(std::int64_t width, std::int64_t height)
    : extent_{width, height},
      image_(static_cast<int>(width / kTwipsPerPixel), static_cast<int>(height / kTwipsPerPixel),
             QImage::Format_RGB32) {
    image_.fill(Qt::white);
    bits_ = image_.bits();
    bytesPerLine_ = image_.bytesPerLine();
    pixelWidth_ = image_.width();
    pixelHeight_ = image_.height();
}

void BenchPictureSurface::Cls() {
    image_.fill(Qt::white);
    textPosition_ = QPoint();
}

void BenchPictureSurface::PSet(std::int64_t x, std::int64_t y) {
    if (x < 0 || y < 0 || x >= extent_.width || y >= extent_.height) {
        return;
    }
    const auto px = static_cast<int>(x / kTwipsPerPixel);
    const auto py = static_cast<int>(y / kTwipsPerPixel);
    // The image drops a partial last pixel: an extent of 100 twips gives 6 pixels, and x = 95
    // would land on pixel 6, one past the end.
    if (px >= pixelWidth_ || py >= pixelHeight_) {
        return;
    }
    reinterpret_cast<QRgb*>(bits_ + py * bytesPerLine_)[px] = qRgb(0, 0, 0);
}

void BenchPictureSurface::Print(const QString& text, LineEnd end) {
    QPainter painter(&image_);
    const QFontMetrics metrics = painter.fontMetrics();
    if (!text.isEmpty()) {
        // drawText takes the baseline, while textPosition_ is the top of the line.
        painter.drawText(textPosition_ + QPoint(0, metrics.ascent()), text);
        textPosition_.rx() += metrics.horizontalAdvance(text);
    }
    if (end == LineEnd::NewLine) {
        textPosition_ = QPoint(0, textPosition_.y() + metrics.height());
    }
}
