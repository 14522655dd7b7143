#pragma once

#include "preview/picturesurface.h"

#include <QImage>
#include <QString>

/// A picture surface drawn into an image, so that a preview can be looked at without a window:
/// `twipsPerPixel` twips make one pixel (15 is a screen of 96 dots per inch).
class SnapshotSurface : public PictureSurface {
public:
    SnapshotSurface(Extent extent, int twipsPerPixel);

    Extent extent() const override { return extent_; }
    void Cls() override;
    void PSet(std::int64_t x, std::int64_t y) override;
    void Print(const QString& text, LineEnd end) override;
    using PictureSurface::Print;

    const QImage& image() const { return image_; }

private:
    Extent extent_;
    int twipsPerPixel_;
    QImage image_;
    QPointF textPosition_;
};
