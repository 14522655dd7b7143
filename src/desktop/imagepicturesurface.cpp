#include "desktop/imagepicturesurface.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// The first device pixel of logical pixel `logical`: a device pixel belongs to the logical
// pixel its centre lies in, so at every ratio each device pixel belongs to exactly one.
int firstDevicePixel(std::int64_t logical, qreal ratio) {
    return static_cast<int>(std::ceil(static_cast<double>(logical) * ratio - 0.5));
}

}  // namespace

ImagePictureSurface::ImagePictureSurface(QSize logicalSize, qreal devicePixelRatio,
                                         const QFont& font, QColor background, QColor foreground)
    : logicalSize_(logicalSize),
      ratio_(devicePixelRatio > 0 ? devicePixelRatio : 1.0),
      font_(font),
      background_(background),
      foreground_(foreground),
      foregroundRgb_(foreground.rgb()),
      image_(makeImage(ratio_)) {
    updatePixelLimits();
}

void ImagePictureSurface::updatePixelLimits() {
    handedOut_ = true;
    twipsWidth_ = std::int64_t{logicalSize_.width()} * kTwipsPerPixel;
    twipsHeight_ = std::int64_t{logicalSize_.height()} * kTwipsPerPixel;
}

QImage ImagePictureSurface::makeImage(qreal ratio) const {
    QImage image(static_cast<int>(std::ceil(logicalSize_.width() * ratio)),
                 static_cast<int>(std::ceil(logicalSize_.height() * ratio)), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(background_);
    return image;
}

PictureSurface::Extent ImagePictureSurface::extent() const {
    return {std::int64_t{logicalSize_.width()} * kTwipsPerPixel,
            std::int64_t{logicalSize_.height()} * kTwipsPerPixel};
}

void ImagePictureSurface::Cls() {
    image_.fill(background_);
    handedOut_ = true;
    textPosition_ = QPointF(0, 0);
    lines_.clear();
    lineOpen_ = false;
}

void ImagePictureSurface::PSet(std::int64_t x, std::int64_t y) {
    // The dot is the logical pixel (x / 15, y / 15), whatever the device pixels per logical one.
    if (x < 0 || x >= twipsWidth_ || y < 0 || y >= twipsHeight_) {
        return;
    }
    const std::int64_t logicalX = x / kTwipsPerPixel;
    const std::int64_t logicalY = y / kTwipsPerPixel;
    // A large picture sets many dots: write the pixels straight into the image's memory. The
    // image is detached (and its cache key renewed) once after each time it was handed out,
    // not on every dot, so no copy taken meanwhile sees later dots.
    if (handedOut_) {
        bits_ = image_.bits();
        bytesPerLine_ = image_.bytesPerLine();
        handedOut_ = false;
    }
    if (ratio_ == 1.0) {
        reinterpret_cast<QRgb*>(bits_ + logicalY * bytesPerLine_)[logicalX] = foregroundRgb_;
        return;
    }
    const int left = firstDevicePixel(logicalX, ratio_);
    const int right = std::min(firstDevicePixel(logicalX + 1, ratio_), image_.width());
    const int top = firstDevicePixel(logicalY, ratio_);
    const int bottom = std::min(firstDevicePixel(logicalY + 1, ratio_), image_.height());
    for (int row = std::max(top, 0); row < bottom; ++row) {
        auto* line = reinterpret_cast<QRgb*>(bits_ + row * bytesPerLine_);
        for (int column = std::max(left, 0); column < right; ++column) {
            line[column] = foregroundRgb_;
        }
    }
}

void ImagePictureSurface::Print(const QString& text, LineEnd end) {
    if (!lineOpen_) {
        lines_.append(QString());
        lineOpen_ = true;
    }
    lines_.last() += text;

    const QFontMetricsF metrics(font_, &image_);
    if (!text.isEmpty()) {
        QPainter painter(&image_);
        painter.setFont(font_);
        painter.setPen(foreground_);
        painter.drawText(QPointF(textPosition_.x(), textPosition_.y() + metrics.ascent()), text);
        handedOut_ = true;
        textPosition_.rx() += metrics.horizontalAdvance(text);
    }
    if (end == LineEnd::NewLine) {
        textPosition_ = QPointF(0, textPosition_.y() + metrics.height());
        lineOpen_ = false;
    }
}

void ImagePictureSurface::setDevicePixelRatio(qreal ratio) {
    if (ratio <= 0 || ratio == ratio_) {
        return;
    }
    QImage scaled = makeImage(ratio);
    {
        QPainter painter(&scaled);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(logicalSize_)), image_);
    }
    image_ = scaled;
    ratio_ = ratio;
    updatePixelLimits();
}
