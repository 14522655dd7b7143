#pragma once

#include <QHash>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

class PrintStyles;
class QPaintDevice;
class QPainter;

/// The document of a print as it is built: the texts Print placed, until they are painted in one
/// go when the document ends.
///
/// Texts are placed in user coordinates (the scale and the pen, which outlast a document) on the
/// page's printable area, and kept in device pixels relative to its top-left corner. Texts that
/// draw nothing or lie wholly off the area are not kept.
class PrintDocument {
public:
    /// The user coordinates of the printable area: (x1, y1) top-left, (x2, y2) bottom-right.
    struct Scale {
        double x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    };

    void setScale(const Scale& scale) { scale_ = scale; }
    const Scale& scale() const { return scale_; }
    /// Whether the scale spans a finite area that texts can be placed on.
    bool scaleHasArea() const;
    void setX(double x) { x_ = x; }
    void setY(double y) { y_ = y; }

    /// Begins a document on a printable area of `area` device pixels, dropping what was kept.
    void begin(QSizeF area);
    /// The printable area from here on, when the page or the resolution changed.
    void setArea(QSizeF area) { area_ = area; }
    bool isOpen() const { return open_; }
    /// True while no text or line is kept.
    bool isEmpty() const { return lines_.empty() && strokes_.empty(); }
    /// Drops what was kept and closes the document; the scale and the pen stay.
    void clear();

    /// Places `text` in `style` with its top-left corner at the pen and moves the pen behind it.
    /// The scale must have an area.
    void print(const QString& text, int style, PrintStyles& styles);

    /// Keeps a line between two points in user coordinates, `widthPixels` device pixels wide.
    /// The scale must have an area.
    void line(QPointF from, QPointF to, double widthPixels);

    /// Paints the kept texts onto a painter that has begun, clipped to `clip` device pixels from
    /// the printable area's corner; `device` is the one the styles were measured on.
    void paint(QPainter& painter, const QPaintDevice* device, const PrintStyles& styles,
               QSizeF clip) const;

private:
    /// The texts on one baseline in one style, in the order they were printed. A grid row is one
    /// line (the postcards' rows, which alternate between two baselines cell by cell, are two):
    /// per text only its x and the index of its text are kept, and the line is drawn as glyph
    /// runs.
    struct Line {
        double baselineY;
        int style;
        std::vector<double> xs;
        std::vector<std::uint32_t> texts;
    };
    /// The line of (style, baseline) on the page.
    struct LineKey {
        int style;
        double baselineY;
        bool operator==(const LineKey&) const = default;
        friend size_t qHash(const LineKey& key, size_t seed = 0) {
            return qHashMulti(seed, key.style, key.baselineY);
        }
    };

    /// A drawn line, in device pixels from the printable area's corner.
    struct Stroke {
        QPointF from;
        QPointF to;
        double width;
    };

    /// A point in user coordinates in device pixels from the printable area's corner.
    QPointF toDevice(QPointF user) const;

    Scale scale_;
    double x_ = 0, y_ = 0;
    bool open_ = false;
    /// The printable area's size in device pixels.
    QSizeF area_;
    /// Each distinct text of the document once.
    std::vector<QString> texts_;
    std::vector<Line> lines_;
    std::vector<Stroke> strokes_;
    QHash<LineKey, std::size_t> lineOf_;
    /// The line printed into last; most texts go on the line of the one before.
    std::size_t lastLine_ = 0;
};
