#pragma once

#include "viewer/picturesurface.h"

#include <QImage>
#include <QPoint>

/// A picture surface on a QImage, one device pixel per 15 twips, as the window's surfaces are on
/// a screen of 96 dots per inch. Stands in for the window's own backing surface in the
/// benchmarks, so that they measure the preview and not a widget.
class BenchPictureSurface : public PictureSurface {
public:
    /// A surface of `width` × `height` twips.
    BenchPictureSurface(std::int64_t width, std::int64_t height);

    Extent extent() const override { return extent_; }
    void Cls() override;
    void PSet(std::int64_t x, std::int64_t y) override;
    void Print(const QString& text, LineEnd end) override;
    using PictureSurface::Print;

    const QImage& image() const { return image_; }

private:
    static constexpr std::int64_t kTwipsPerPixel = 15;

    Extent extent_;
    QImage image_;
    // Taken once: QImage::scanLine checks for sharing on every call.
    uchar* bits_ = nullptr;
    qsizetype bytesPerLine_ = 0;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    QPoint textPosition_;
};
