#pragma once

#include "desktop/imagepicturesurface.h"
#include "preview/picturesurface.h"

#include <QWidget>

#include <cstdint>

/// A picture surface on the window: shows the drawing of its backing image, which keeps it
/// until the next Cls, and takes the keyboard focus in the tab order like the other controls.
/// After its first paint it says so (firstPainted), for work that may wait until the window
/// is on the screen.
class PictureBox : public QWidget, public PictureSurface {
    Q_OBJECT

public:
    /// `logicalSize` fixes the widget's size; the colours are those of the window's palette.
    PictureBox(QSize logicalSize, const QFont& font, QColor background, QColor foreground,
               QWidget* parent = nullptr);

    Extent extent() const override { return surface_.extent(); }
    void Cls() override;
    void PSet(std::int64_t x, std::int64_t y) override;
    void PSetBytes(std::span<const std::uint8_t> bytes, const ByteDots& dots) override;
    void Print(const QString& text, LineEnd end) override;
    using PictureSurface::Print;

    const ImagePictureSurface& surface() const { return surface_; }

signals:
    /// Once, after the box's first paint: the window is on the screen.
    void firstPainted();
    /// A double click with the left button.
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    /// Follows the screen's device-pixel ratio, so the image has the screen's own pixels and a
    /// dot covers one logical pixel on it.
    void matchDevicePixelRatio();
    /// One repaint request per batch of drawing, not one per dot.
    void scheduleRepaint();

    ImagePictureSurface surface_;
    bool repaintScheduled_ = false;
    bool painted_ = false;
};
