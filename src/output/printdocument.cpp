#include "output/printdocument.h"

#include "output/glyphrowpainter.h"
#include "output/printstyles.h"

#include <QPainter>
#include <QPen>
#include <QRectF>

#include <cmath>

bool PrintDocument::scaleHasArea() const {
    const double spanX = scale_.x2 - scale_.x1;
    const double spanY = scale_.y2 - scale_.y1;
    return std::isfinite(spanX) && std::isfinite(spanY) && spanX != 0 && spanY != 0;
}

void PrintDocument::begin(QSizeF area) {
    clear();
    open_ = true;
    area_ = area;
}

void PrintDocument::clear() {
    open_ = false;
    texts_.clear();
    lines_.clear();
    strokes_.clear();
    lineOf_.clear();
    lastLine_ = 0;
}

void PrintDocument::print(const QString& text, int style, PrintStyles& styles) {
    const double unitX = area_.width() / (scale_.x2 - scale_.x1);
    const double unitY = area_.height() / (scale_.y2 - scale_.y1);

    PrintStyles::Measured& found = styles.measure(style, text);
    const double advance = found.advance;
    const QPointF topLeft((x_ - scale_.x1) * unitX, (y_ - scale_.y1) * unitY);
    x_ += advance / unitX;

    if (found.drawsNothing)
        return;
    // Text wholly off the printable area would be clipped anyway; keeping it would only cost.
    const QRectF box(topLeft, QSizeF(advance, styles.height(style)));
    if (!box.intersects(QRectF(QPointF(0, 0), area_)))
        return;
    if (found.kept == PrintStyles::kNotKept) {
        found.kept = static_cast<std::uint32_t>(texts_.size());
        texts_.push_back(text);
    }
    const double baselineY = topLeft.y() + styles.ascent(style);
    if (lastLine_ >= lines_.size() || lines_[lastLine_].style != style ||
        lines_[lastLine_].baselineY != baselineY) {
        const LineKey key{style, baselineY};
        auto line = lineOf_.constFind(key);
        if (line == lineOf_.constEnd()) {
            line = lineOf_.insert(key, lines_.size());
            lines_.push_back({baselineY, style, {}, {}});
        }
        lastLine_ = *line;
    }
    Line& line = lines_[lastLine_];
    line.xs.push_back(topLeft.x());
    line.texts.push_back(found.kept);
}

QPointF PrintDocument::toDevice(QPointF user) const {
    return {(user.x() - scale_.x1) * area_.width() / (scale_.x2 - scale_.x1),
            (user.y() - scale_.y1) * area_.height() / (scale_.y2 - scale_.y1)};
}

void PrintDocument::line(QPointF from, QPointF to, double widthPixels) {
    strokes_.push_back({toDevice(from), toDevice(to), widthPixels});
}

void PrintDocument::paint(QPainter& painter, const QPaintDevice* device, const PrintStyles& styles,
                          QSizeF clip) const {
    painter.setClipRect(QRectF(QPointF(0, 0), clip));
    for (const Stroke& stroke : strokes_) {
        painter.setPen(QPen(Qt::black, stroke.width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(stroke.from, stroke.to);
    }
    painter.setPen(Qt::black);
    GlyphRowPainter rows(painter, device);
    for (const Line& line : lines_) {
        const QFont& font = styles.font(line.style);
        for (std::size_t i = 0; i < line.xs.size(); ++i)
            rows.draw(line.style, font, QPointF(line.xs[i], line.baselineY), line.texts[i],
                      texts_[line.texts[i]]);
    }
}
