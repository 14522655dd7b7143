#include "desktop/imagepicturesurface.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// Twips to a device-pixel index, or -1 when the dot lies off an image `extent` pixels wide.
// Computed in double so that no int64 value can overflow on the way.
int devicePixel(std::int64_t twips, qreal ratio, int extent) {
    const double pixel =
        std::floor(static_cast<double>(twips) * ratio / ImagePictureSurface::kTwipsPerPixel);
    if (!(pixel >= 0.0 && pixel < extent)) {
        return -1;
    }
    return static_cast<int>(pixel);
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
    twipsWidth_ = std::int64_t{image_.width()} * kTwipsPerPixel;
    twipsHeight_ = std::int64_t{image_.height()} * kTwipsPerPixel;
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
    int px = -1;
    int py = -1;
    if (ratio_ == 1.0) {
        // At ratio 1 the pixel is x / 15 in whole numbers, the same as the floor above for
        // every dot on the image, without two divisions in double per dot.
        if (x >= 0 && x < twipsWidth_ && y >= 0 && y < twipsHeight_) {
            px = static_cast<int>(x / kTwipsPerPixel);
            py = static_cast<int>(y / kTwipsPerPixel);
        }
    } else {
        px = devicePixel(x, ratio_, image_.width());
        py = devicePixel(y, ratio_, image_.height());
    }
    if (px < 0 || py < 0) {
        return;
    }
    // A large picture sets many dots: write the pixel straight into the image's memory. The
    // image is detached (and its cache key renewed) once after each time it was handed out,
    // not on every dot, so no copy taken meanwhile sees later dots.
    if (handedOut_) {
        bits_ = image_.bits();
        bytesPerLine_ = image_.bytesPerLine();
        handedOut_ = false;
    }
    reinterpret_cast<QRgb*>(bits_ + py * bytesPerLine_)[px] = foregroundRgb_;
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
