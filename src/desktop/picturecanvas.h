#pragma once

#include "preview/picturedots.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPoint>

#include <cstdint>
#include <optional>

/// The dots of a whole picture on the screen at any zoom, scrolled with the bars, the wheel or
/// by dragging. Every screen pixel shows the one dot under its centre (nearest neighbour), so
/// dots stay crisp at every scale.
///
/// Only what the window shows is read: one tile of the dots in view and a screen of margin
/// around them, at most kMaxTileDots dots (4 MiB, and as much again while it is read); where
/// more dots than that are in view, only the rows (or columns) that land on a screen pixel are
/// read. Memory therefore stays at one tile, PictureDots' 1 MiB read buffer and one screen
/// image, whatever the file's size.
class PictureCanvas : public QAbstractScrollArea {
    Q_OBJECT

public:
    /// The zoom's bounds in screen pixels per dot, and one step of the keys and the wheel.
    static constexpr double kMaxZoom = 64.0;
    static constexpr double kZoomStep = 1.25;
    /// The most dots the canvas reads into one tile (4 MiB of bits): a 4K screen at one pixel
    /// per dot with some margin. More in view are read row by row (or column by column).
    static constexpr std::int64_t kMaxTileDots = std::int64_t{32} << 20;

    explicit PictureCanvas(QWidget* parent = nullptr);

    /// Shows `dots`, fitted to the window; none clears the canvas.
    void setPicture(std::optional<PictureDots> dots);
    /// Keeps the zoom and the place where the picture is the same file measured anew.
    void replacePicture(PictureDots dots);
    const std::optional<PictureDots>& picture() const { return dots_; }

    /// Screen pixels (logical) per dot.
    double zoom() const { return zoom_; }
    /// True while the zoom follows the window's size.
    bool isFitted() const { return fitted_; }
    void zoomIn();
    void zoomOut();
    void fit();
    /// One screen pixel per dot.
    void actualSize();
    /// Sets the zoom, keeping the dot under `anchor` (viewport pixels) where it is.
    void setZoom(double zoom, QPoint anchor);

    /// What the viewport shows now, as drawn; for the tests and the benchmarks.
    QImage renderViewport();
    /// The last problem a read met; empty after a good one.
    const std::optional<DotsProblem>& problem() const { return problem_; }

signals:
    /// The zoom or the picture changed.
    void viewChanged();
    /// A read found the file changed or failed (see problem()).
    void readFailed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    double fitZoom() const;
    double minZoom() const;
    void updateBars();
    /// Makes the tile hold the dots [x0, x1) × [y0, y1), with margin where it fits.
    bool ensureTile(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
    void render(QImage& image);

    std::optional<PictureDots> dots_;
    double zoom_ = 1.0;
    bool fitted_ = true;
    std::optional<DotTile> tile_;
    std::optional<DotsProblem> problem_;
    QImage screen_;
    std::optional<QPoint> dragFrom_;
};
