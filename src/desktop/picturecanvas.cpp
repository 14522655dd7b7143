/*
 * Shows a picture of black and white dots at a chosen zoom and reads only the dots it needs. The
 * zoom and the scroll bars' values are the whole state of the view: methods that change the zoom
 * set it first, then the bars' ranges, and the next paint works out from both which dot each
 * screen pixel shows. render fetches those dots through one cached tile, or line by line where too
 * many are in view, and sets the black pixels. A failed read is kept in problem_ and announced by
 * readFailed.
 */
#include "desktop/picturecanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

/// Scroll bars count in int: the picture at its zoom stays below this many pixels a side.
constexpr double kLargestExtent = 1 << 30;

}  // namespace

PictureCanvas::PictureCanvas(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("Bildflaeche"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::OpenHandCursor);
    QPalette palette = viewport()->palette();
    // Seen around a picture smaller than the viewport, because paintEvent draws nothing beyond the
    // picture's edge.
    palette.setColor(QPalette::Window, Qt::darkGray);
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
}

void PictureCanvas::setPicture(std::optional<PictureDots> dots) {
    dots_ = std::move(dots);
    // The tile holds dots of the picture shown before. Kept, it would satisfy ensureTile and be
    // drawn as the new one.
    tile_.reset();
    problem_.reset();
    fitted_ = true;
    // The zoom comes before updateBars, which computes the ranges from it.
    zoom_ = fitZoom();
    updateBars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit viewChanged();
}

// Unlike setPicture it leaves the bars' values alone; updateBars only pulls them in where the new
// range is shorter.
void PictureCanvas::replacePicture(PictureDots dots) {
    dots_ = std::move(dots);
    tile_.reset();
    problem_.reset();
    if (fitted_) {
        zoom_ = fitZoom();
    }
    // The lower bound depends on the picture's size, so a zoom kept from the old measure may lie
    // outside the new bounds.
    zoom_ = std::clamp(zoom_, minZoom(), kMaxZoom);
    updateBars();
    viewport()->update();
    emit viewChanged();
}

// Takes the smaller of the two ratios, so both sides fit: 4000 × 1000 dots in a viewport of 800 ×
// 600 give min(0.2, 0.6) = 0.2. A small picture is enlarged, up to kMaxZoom. Without dots the zoom
// is 1, which avoids a division by zero.
double PictureCanvas::fitZoom() const {
    if (!dots_ || dots_->width() == 0 || dots_->height() == 0) {
        return 1.0;
    }
    const QSize area = viewport()->size();
    const double zoom = std::min(
        static_cast<double>(std::max(area.width(), 1)) / static_cast<double>(dots_->width()),
        static_cast<double>(std::max(area.height(), 1)) / static_cast<double>(dots_->height()));
    return std::clamp(zoom, minZoom(), kMaxZoom);
}

double PictureCanvas::minZoom() const {
    if (!dots_) {
        return 1.0;
    }
    // As small as the picture's longer side on one pixel, but never so large that a side
    // outgrows the scroll bars.
    const double longest =
        static_cast<double>(std::max<std::int64_t>(std::max(dots_->width(), dots_->height()), 1));
    // At most 1, as longest is at least 1, so the result stays below kMaxZoom, as std::clamp
    // requires of its bounds.
    return std::min(1.0 / longest, kLargestExtent / longest);
}

void PictureCanvas::zoomIn() {
    setZoom(zoom_ * kZoomStep, viewport()->rect().center());
}

void PictureCanvas::zoomOut() {
    setZoom(zoom_ / kZoomStep, viewport()->rect().center());
}

void PictureCanvas::fit() {
    fitted_ = true;
    zoom_ = fitZoom();
    updateBars();
    viewport()->update();
    emit viewChanged();
}

void PictureCanvas::actualSize() {
    setZoom(1.0, viewport()->rect().center());
}

void PictureCanvas::setZoom(double zoom, QPoint anchor) {
    const double kept = std::clamp(
        zoom, minZoom(),
        std::min(kMaxZoom,
                 kLargestExtent /
                     std::max<double>(dots_ ? std::max(dots_->width(), dots_->height()) : 1, 1)));
    // The dot under the anchor, before and after.
    const double dotX = (horizontalScrollBar()->value() + anchor.x()) / zoom_;
    // Both are taken with the old zoom and the old bar values, so they must come before the
    // changes below. With the bar at 100, the anchor at 50 and zoom 1 this is dot 150; at zoom 2
    // the bar goes to 150 * 2 - 50 = 250.
    const double dotY = (verticalScrollBar()->value() + anchor.y()) / zoom_;
    // From now on a resize keeps this zoom instead of fitting the picture again.
    fitted_ = false;
    zoom_ = kept;
    // The ranges must grow first: a bar cuts setValue to its present range. At the picture's edges
    // that same cut wins over keeping the dot in place.
    updateBars();
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(dotX * zoom_ - anchor.x())));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(dotY * zoom_ - anchor.y())));
    viewport()->update();
    emit viewChanged();
}

// A bar's range is what the picture has beyond the viewport, with a pixel begun counted whole:
// 1001 dots at zoom 0.5 make 501 pixels, so a viewport 400 wide scrolls from 0 to 101. A picture
// that fits gets the range 0 to 0.
void PictureCanvas::updateBars() {
    const QSize area = viewport()->size();
    const auto extent = [this](std::int64_t dots) {
        return static_cast<int>(
            std::min(std::ceil(static_cast<double>(dots) * zoom_), kLargestExtent));
    };
    const int width = dots_ ? extent(dots_->width()) : 0;
    const int height = dots_ ? extent(dots_->height()) : 0;
    horizontalScrollBar()->setRange(0, std::max(0, width - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    horizontalScrollBar()->setSingleStep(std::max(1, area.width() / 20));
    verticalScrollBar()->setRange(0, std::max(0, height - area.height()));
    verticalScrollBar()->setPageStep(area.height());
    verticalScrollBar()->setSingleStep(std::max(1, area.height() / 20));
}

// Needs a picture and a range inside it of at most kMaxTileDots dots, which render checks before
// the call. Returns at once when the cached tile already covers the range.
bool PictureCanvas::ensureTile(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    if (tile_ && x0 >= tile_->x && y0 >= tile_->y && x1 <= tile_->x + tile_->width &&
        y1 <= tile_->y + tile_->height) {
        return true;
    }
    // A screen of margin on every side where the tile stays within its bound, so that
    // scrolling by up to a screen reads nothing.
    std::int64_t width = x1 - x0;
    std::int64_t height = y1 - y0;
    std::int64_t mx = width;
    std::int64_t my = height;
    // Halves both margins until the tile fits. For 4000 × 2000 dots in view, full margins give
    // 12000 × 6000 = 72,000,000 dots, too many; half margins give 8000 × 4000 = 32,000,000, below
    // the bound of 33,554,432. At worst both margins reach 0.
    while (mx + my > 0 && (width + 2 * mx) * (height + 2 * my) > kMaxTileDots) {
        mx /= 2;
        my /= 2;
    }
    // A margin reaching past the picture is cut off there, not added on the other side.
    const std::int64_t tx = std::max<std::int64_t>(x0 - mx, 0);
    const std::int64_t ty = std::max<std::int64_t>(y0 - my, 0);
    const std::int64_t tw = std::min(x1 + mx, dots_->width()) - tx;
    const std::int64_t th = std::min(y1 + my, dots_->height()) - ty;
    auto tile = dots_->tile(tx, ty, tw, th);
    if (!tile) {
        // With no tile left, the next render has to read again instead of drawing from an older
        // one.
        tile_.reset();
        problem_ = tile.error();
        return false;
    }
    tile_ = std::move(tile.value());
    return true;
}

// Expects a Format_Mono image whose colour 0 is white and colour 1 black, as both callers make it.
// After the fill only black dots need work, and whatever can't be read stays white.
void PictureCanvas::render(QImage& image) {
    image.fill(0);
    if (!dots_ || dots_->width() == 0 || dots_->height() == 0) {
        return;
    }
    const int width = image.width();
    const int height = image.height();
    const int scrollX = horizontalScrollBar()->value();
    const int scrollY = verticalScrollBar()->value();
    // The dot under each pixel's centre, or -1 off the picture. A pixel that the picture's
    // edge crosses before its centre shows the last dot, so that a picture thinner than a
    // pixel still shows.
    auto dotsFor = [this](int pixels, int scroll, std::int64_t limit) {
        std::vector<std::int64_t> dots(static_cast<std::size_t>(pixels));
        for (int p = 0; p < pixels; ++p) {
            auto dot = static_cast<std::int64_t>(std::floor((scroll + p + 0.5) / zoom_));
            // At zoom 0.25 a picture 5 dots wide ends inside pixel 1: its centre falls on dot 6,
            // off the picture, but its left edge on dot 4, so it shows dot 4.
            if (dot >= limit && (scroll + p) / zoom_ < static_cast<double>(limit)) {
                dot = limit - 1;
            }
            dots[static_cast<std::size_t>(p)] = dot < limit ? dot : -1;
        }
        return dots;
    };
    const std::vector<std::int64_t> columns = dotsFor(width, scrollX, dots_->width());
    const std::vector<std::int64_t> rows = dotsFor(height, scrollY, dots_->height());
    const auto last = [](const std::vector<std::int64_t>& v) {
        std::int64_t most = -1;
        // The largest entry, not the last one, because pixels beyond the picture's edge end the
        // list with -1.
        for (std::int64_t d : v) {
            most = std::max(most, d);
        }
        return most;
    };
    const std::int64_t x0 = columns.empty() ? 0 : columns.front();
    const std::int64_t y0 = rows.empty() ? 0 : rows.front();
    const std::int64_t x1 = last(columns) + 1;
    const std::int64_t y1 = last(rows) + 1;
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    problem_.reset();
    auto set = [&image](int x, int y) {
        uchar* line = image.scanLine(y);
        // Format_Mono keeps the leftmost pixel in the highest bit: pixel 10 is byte 1, mask 0x80
        // >> 2 = 0x20.
        line[x / 8] = static_cast<uchar>(line[x / 8] | (0x80 >> (x % 8)));
    };
    if ((x1 - x0) * (y1 - y0) <= kMaxTileDots) {
        if (!ensureTile(x0, y0, x1, y1)) {
            emit readFailed();
            return;
        }
        for (int y = 0; y < height; ++y) {
            const std::int64_t dy = rows[static_cast<std::size_t>(y)];
            if (dy < 0) {
                continue;
            }
            for (int x = 0; x < width; ++x) {
                const std::int64_t dx = columns[static_cast<std::size_t>(x)];
                if (dx >= 0 && tile_->dot(dx - tile_->x, dy - tile_->y)) {
                    set(x, y);
                }
            }
        }
        return;
    }
    // More dots in view than a tile may hold: only the rows (or, for a picture far wider than
    // high, the columns) under a pixel are read, each as a tile of its own.
    tile_.reset();
    // Along the file's rows: a shown row of an upright picture, a shown column of a turned
    // one, is one stretch of the file; across them every dot is a read of its own.
    const bool byRows =
        dots_->isUpright() ? x1 - x0 <= kMaxTileDots / 8 : y1 - y0 > kMaxTileDots / 8;
    // Neighbouring pixels on the same dot share one read. The -1 matches no line, since dots below
    // 0 are skipped before the comparison.
    std::int64_t lastDot = -1;
    std::optional<DotTile> line;
    for (int p = 0; p < (byRows ? height : width); ++p) {
        const std::int64_t d = (byRows ? rows : columns)[static_cast<std::size_t>(p)];
        if (d < 0) {
            continue;
        }
        if (d != lastDot) {
            auto read = byRows ? dots_->tile(x0, d, x1 - x0, 1) : dots_->tile(d, y0, 1, y1 - y0);
            if (!read) {
                // The lines set so far stay in the image; those after them remain white.
                problem_ = read.error();
                emit readFailed();
                return;
            }
            line = std::move(read.value());
            lastDot = d;
        }
        for (int q = 0; q < (byRows ? width : height); ++q) {
            const std::int64_t e = (byRows ? columns : rows)[static_cast<std::size_t>(q)];
            if (e >= 0 && (byRows ? line->dot(e - x0, 0) : line->dot(0, e - y0))) {
                // p counts the lines read and q the pixels along them, so x and y change places
                // when columns are read.
                byRows ? set(q, p) : set(p, q);
            }
        }
    }
}

QImage PictureCanvas::renderViewport() {
    QImage image(viewport()->size(), QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    render(image);
    return image;
}

void PictureCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    if (!dots_) {
        return;
    }
    // The image is kept between paints and made anew only when the viewport's size changes.
    if (screen_.size() != viewport()->size()) {
        screen_ = QImage(viewport()->size(), QImage::Format_Mono);
        screen_.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    }
    render(screen_);
    // Beyond the picture's edge the background shows.
    const int width = static_cast<int>(std::min<double>(
        std::ceil(static_cast<double>(dots_->width()) * zoom_) - horizontalScrollBar()->value(),
        screen_.width()));
    const int height = static_cast<int>(std::min<double>(
        std::ceil(static_cast<double>(dots_->height()) * zoom_) - verticalScrollBar()->value(),
        screen_.height()));
    // Cuts off the white pixels past the picture: 300 dots at zoom 2, unscrolled, fill 600 columns
    // of a viewport 800 wide, and the other 200 keep the background.
    painter.drawImage(QPoint(0, 0), screen_, QRect(0, 0, width, height));
}

void PictureCanvas::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (fitted_) {
        zoom_ = fitZoom();
        emit viewChanged();
    }
    updateBars();
}

void PictureCanvas::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // Whole steps only: a delta of 240 gives 2 steps, a factor of 1.25 * 1.25 = 1.5625, while
        // 60 gives 0 and leaves the zoom alone.
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0) {
            setZoom(zoom_ * std::pow(kZoomStep, steps), event->position().toPoint());
        }
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PictureCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragFrom_ = event->position().toPoint();
        viewport()->setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void PictureCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (dragFrom_) {
        const QPoint now = event->position().toPoint();
        const QPoint moved = now - *dragFrom_;
        // The next move is measured from here, so after a drag beyond a bar's end the picture
        // follows again as soon as the pointer turns back.
        dragFrom_ = now;
        // Subtracted, so that the picture moves with the pointer: dragging right shows what lies
        // to the left.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - moved.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() - moved.y());
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void PictureCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (dragFrom_ && event->button() == Qt::LeftButton) {
        dragFrom_.reset();
        viewport()->setCursor(Qt::OpenHandCursor);
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

// The bars' values are the only record of the place, and render reads them anew, so a repaint is
// all a scroll needs.
void PictureCanvas::scrollContentsBy(int, int) {
    viewport()->update();
}
