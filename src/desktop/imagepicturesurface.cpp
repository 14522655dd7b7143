#include "desktop/imagepicturesurface.h"

#include "format/windows1252.h"

#include <QFontMetricsF>
#include <QPainter>

#include <array>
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
    twipsWidth_ = std::int64_t{logicalSize_.width()} * WindowMeasures::kTwipsPerPixel;
    twipsHeight_ = std::int64_t{logicalSize_.height()} * WindowMeasures::kTwipsPerPixel;
}

QImage ImagePictureSurface::makeImage(qreal ratio) const {
    QImage image(static_cast<int>(std::ceil(logicalSize_.width() * ratio)),
                 static_cast<int>(std::ceil(logicalSize_.height() * ratio)), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(background_);
    return image;
}

PictureSurface::Extent ImagePictureSurface::extent() const {
    return {std::int64_t{logicalSize_.width()} * WindowMeasures::kTwipsPerPixel,
            std::int64_t{logicalSize_.height()} * WindowMeasures::kTwipsPerPixel};
}

void ImagePictureSurface::Cls() {
    image_.fill(background_);
    handedOut_ = true;
    textPosition_ = QPointF(0, 0);
    lines_.clear();
    lineOpen_ = false;
}

void ImagePictureSurface::PSet(std::int64_t x, std::int64_t y) {
    // The dot is the logical pixel (x / 15, y / 15), whatever the device pixels per logical
    // one. A large picture sets many dots, so the common case stays a few instructions: both
    // bounds in one comparison each, and the pixel written straight into the image's memory.
    if (static_cast<std::uint64_t>(x) >= static_cast<std::uint64_t>(twipsWidth_) ||
        static_cast<std::uint64_t>(y) >= static_cast<std::uint64_t>(twipsHeight_)) {
        return;
    }
    // The surface is far smaller than 2^32 twips: whole-number division in 32 bits.
    const std::uint32_t logicalX = static_cast<std::uint32_t>(x) / WindowMeasures::kTwipsPerPixel;
    const std::uint32_t logicalY = static_cast<std::uint32_t>(y) / WindowMeasures::kTwipsPerPixel;
    if (handedOut_) [[unlikely]] {
        takeBits();
    }
    if (ratio_ != 1.0) [[unlikely]] {
        setScaled(logicalX, logicalY);
        return;
    }
    reinterpret_cast<QRgb*>(bits_ + logicalY * bytesPerLine_)[logicalX] = foregroundRgb_;
}

void ImagePictureSurface::takeBits() {
    // The image is detached (and its cache key renewed) once after each time it was handed
    // out, not on every dot, so no copy taken meanwhile sees later dots.
    bits_ = image_.bits();
    bytesPerLine_ = image_.bytesPerLine();
    handedOut_ = false;
}

void ImagePictureSurface::setScaled(std::uint32_t logicalX, std::uint32_t logicalY) {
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

void ImagePictureSurface::prepareDrawing() const {
    std::array<std::uint8_t, 224> codes{};
    for (std::size_t i = 0; i < codes.size(); ++i) {
        codes[i] = static_cast<std::uint8_t>(0x20 + i);
    }
    const QString every = Windows1252::decode(codes.data(), codes.size());
    // An image of its own, of the same format and ratio: the glyphs Qt keeps are the font's,
    // for every image, and this one's look stays as it is, its cache key too.
    QImage scratch = makeImage(ratio_);
    QPainter painter(&scratch);
    painter.setFont(font_);
    painter.setPen(foreground_);
    const QFontMetricsF metrics(font_, &scratch);
    // Glyphs are kept for each quarter of a pixel they start at, and a line's texts start
    // anywhere: every quarter, on a line's own baseline.
    for (int quarter = 0; quarter < 4; ++quarter) {
        painter.drawText(QPointF(0.1 + 0.25 * quarter, metrics.ascent()), every);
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
