#include "desktop/imagepicturesurface.h"

#include "format/windows1252.h"

#include <QFontMetricsF>
#include <QPainter>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// The first device pixel of logical pixel `logical`: a device pixel belongs to the logical
// pixel its centre lies in, so at every ratio each device pixel belongs to exactly one.
int firstDevicePixel(std::int64_t logical, qreal ratio) {
    return static_cast<int>(std::ceil(static_cast<double>(logical) * ratio - 0.5));
}

/// For each byte, which of eight pixels in a row its bits ink, most significant bit first: two
/// pixels of 32 bits to a word, the first in the low half as they lie in memory on a
/// little-endian machine.
using EightMasks = std::array<std::uint64_t, 4>;

constexpr std::array<EightMasks, 256> makeEightMasks() {
    std::array<EightMasks, 256> masks{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (unsigned pixel = 0; pixel < 8; ++pixel) {
            if ((byte & (0x80u >> pixel)) != 0) {
                const unsigned shift = std::endian::native == std::endian::little
                                           ? 32 * (pixel % 2)
                                           : 32 * (1 - pixel % 2);
                masks[byte][pixel / 2] |= std::uint64_t{0xFFFFFFFFu} << shift;
            }
        }
    }
    return masks;
}

constexpr std::array<EightMasks, 256> kEightMasks = makeEightMasks();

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
    // A surface that holds nothing is left as it is: the first preview, most often, clears two
    // images that were never drawn on.
    if (!blank_) {
        image_.fill(background_);
        blank_ = true;
    }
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

void ImagePictureSurface::PSetBytes(std::span<const std::uint8_t> bytes, const ByteDots& dots) {
    constexpr std::int64_t kPixel = WindowMeasures::kTwipsPerPixel;
    std::size_t whole = 0;
    // Eight whole pixels a byte, side by side in a row: the upright preview's every run. Of
    // those, the bytes whose pixels all lie on the image are set at once.
    if (ratio_ == 1.0 && dots.bitStepX == kPixel && dots.bitStepY == 0 &&
        dots.byteStepX == 8 * kPixel && dots.byteStepY == 0 && dots.firstX == dots.secondX &&
        dots.firstX >= 0 && dots.firstX < twipsWidth_) {
        whole = std::min(bytes.size(),
                         static_cast<std::size_t>((twipsWidth_ - dots.firstX) / (8 * kPixel)));
    }
    if (whole > 0) {
        if (handedOut_) [[unlikely]] {
            takeBits();
        }
        const auto x = static_cast<std::uint32_t>(dots.firstX / kPixel);
        const bool first =
            static_cast<std::uint64_t>(dots.firstY) < static_cast<std::uint64_t>(twipsHeight_);
        const bool second =
            static_cast<std::uint64_t>(dots.secondY) < static_cast<std::uint64_t>(twipsHeight_);
        const auto firstRow = static_cast<std::uint32_t>(dots.firstY / kPixel);
        const auto secondRow = static_cast<std::uint32_t>(dots.secondY / kPixel);
        if (first) {
            setRow(bytes.first(whole), x, firstRow);
        }
        // The two dots of a bit often share a pixel row.
        if (second && (!first || secondRow != firstRow)) {
            setRow(bytes.first(whole), x, secondRow);
        }
    }
    // The bytes behind the whole ones, dot by dot as every surface sets them.
    if (whole < bytes.size()) {
        const auto skipped = static_cast<std::int64_t>(whole);
        ByteDots rest = dots;
        rest.firstX += dots.byteStepX * skipped;
        rest.firstY += dots.byteStepY * skipped;
        rest.secondX += dots.byteStepX * skipped;
        rest.secondY += dots.byteStepY * skipped;
        PictureSurface::PSetBytes(bytes.subspan(whole), rest);
    }
}

void ImagePictureSurface::setRow(std::span<const std::uint8_t> bytes, std::uint32_t x,
                                 std::uint32_t y) {
    // Two pixels a word, each set to the foreground where its bit is inked and kept elsewhere:
    // no branch on the bits.
    const std::uint64_t foreground = std::uint64_t{foregroundRgb_} * 0x100000001ull;
    uchar* pixels = bits_ + y * bytesPerLine_ + x * sizeof(QRgb);
    for (const std::uint8_t byte : bytes) {
        const EightMasks& masks = kEightMasks[byte];
        for (std::size_t word = 0; word < masks.size(); ++word) {
            std::uint64_t value;
            std::memcpy(&value, pixels + word * sizeof value, sizeof value);
            value = (value & ~masks[word]) | (foreground & masks[word]);
            std::memcpy(pixels + word * sizeof value, &value, sizeof value);
        }
        pixels += 8 * sizeof(QRgb);
    }
}

void ImagePictureSurface::takeBits() {
    // The image is detached (and its cache key renewed) once after each time it was handed
    // out, not on every dot, so no copy taken meanwhile sees later dots.
    bits_ = image_.bits();
    bytesPerLine_ = image_.bytesPerLine();
    handedOut_ = false;
    blank_ = false;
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
        blank_ = false;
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
    // Glyphs are kept for each quarter of a pixel they start at, and those at a line's very
    // start (x = 0) apart from all others; a line's texts start anywhere: at the line's start
    // and in every quarter past a whole pixel, on a line's own baseline.
    for (const qreal start : {0.0, 1.0, 1.3, 1.55, 1.8}) {
        painter.drawText(QPointF(start, metrics.ascent()), every);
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
