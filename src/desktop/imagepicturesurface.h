#pragma once

#include "preview/picturesurface.h"
#include "preview/windowmeasures.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>

/// A picture surface that draws into an image of its own, so what was drawn stays until the
/// next Cls however often the widget showing it is covered.
///
/// The image has one pixel per device pixel; a dot at (x, y) twips covers the logical pixel
/// (floor(x / 15), floor(y / 15)), 15 twips making one logical pixel, at every device-pixel
/// ratio: at ratio 1 the one device pixel, at ratio 2 four, and in general the device pixels
/// whose centres lie in it. So the picture looks the same on a screen of any scale. Text is
/// drawn with its top-left corner at the text position.
class ImagePictureSurface : public PictureSurface {
public:
    /// `logicalSize` in logical pixels; the surface starts cleared to `background`.
    ImagePictureSurface(QSize logicalSize, qreal devicePixelRatio, const QFont& font,
                        QColor background, QColor foreground);

    Extent extent() const override;
    void Cls() override;
    void PSet(std::int64_t x, std::int64_t y) override;
    /// Bytes whose dots lie side by side on whole pixels of a row at ratio 1 (the upright
    /// preview's) are set eight pixels at a time, without a branch on their bits; any others
    /// one by one, as PSet sets them.
    void PSetBytes(std::span<const std::uint8_t> bytes, const ByteDots& dots) override;
    void Print(const QString& text, LineEnd end) override;
    using PictureSurface::Print;

    /// The drawing at device-pixel size, with its device-pixel ratio set.
    const QImage& image() const {
        handedOut_ = true;
        return image_;
    }
    /// Where the next text goes, in logical pixels from the top-left corner.
    QPointF textPosition() const { return textPosition_; }
    /// The lines printed since the last Cls; the last one may still be open.
    const QStringList& printedLines() const { return lines_; }

    /// Draws every character a header can hold, at a line's start and at every quarter pixel,
    /// on an image of its own
    /// of the same font, format and ratio, and throws it away: the first text a process draws
    /// pays for Qt's text paths and the font's glyphs, and this pays for them ahead. Nothing
    /// on this surface changes.
    void prepareDrawing() const;

    /// A cleared surface of the same size, ratio, font and colours, with nothing drawn.
    ImagePictureSurface blankLike() const {
        return {logicalSize_, ratio_, font_, background_, foreground_};
    }

    /// For a move to a screen of another ratio: the drawing so far is scaled over, later dots
    /// land on the new device pixels.
    void setDevicePixelRatio(qreal ratio);
    qreal devicePixelRatio() const { return ratio_; }

    QColor background() const { return background_; }
    QColor foreground() const { return foreground_; }

private:
    QImage makeImage(qreal ratio) const;
    void updatePixelLimits();
    /// Takes the image's memory for PSet to write into; detaches it.
    void takeBits();
    /// The dot's device pixels at a ratio other than 1.
    void setScaled(std::uint32_t logicalX, std::uint32_t logicalY);
    /// Sets the pixels of `bytes`' bits (most significant first) from pixel `x` of row `y`
    /// on, at ratio 1; all of them lie on the image.
    void setRow(std::span<const std::uint8_t> bytes, std::uint32_t x, std::uint32_t y);

    QSize logicalSize_;
    qreal ratio_;
    QFont font_;
    QColor background_;
    QColor foreground_;
    QRgb foregroundRgb_;
    QImage image_;
    /// The surface's width and height in twips: dots from there on lie off it.
    std::int64_t twipsWidth_ = 0;
    std::int64_t twipsHeight_ = 0;
    /// Where PSet writes; taken again after the image may have been shared or moved.
    uchar* bits_ = nullptr;
    qsizetype bytesPerLine_ = 0;
    mutable bool handedOut_ = true;
    /// True while the image holds only the background: since it was made or last cleared,
    /// nothing was drawn (every drawing takes the bits first, or paints a text).
    bool blank_ = true;
    QPointF textPosition_;
    QStringList lines_;
    bool lineOpen_ = false;
};
