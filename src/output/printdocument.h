#pragma once

#include <QHash>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CopyDevices;
class CopyPainter;
class GlyphRowPainter;
class PrintStyles;
class QPaintDevice;
class QPainter;

/// The document of a print as it is built, painted onto its page as it goes: a line of texts
/// is painted once the print has moved on from it, a drawn line at once. What the document
/// keeps is the few lines still open and each distinct text once, so its memory does not grow
/// with the page; the page itself is the painter's (see PrintDestination).
///
/// Texts are placed in user coordinates (the scale and the pen, which outlast a document) on the
/// page's printable area, in device pixels relative to its top-left corner. Texts that draw
/// nothing or lie wholly off the area are not painted.
class PrintDocument {
public:
    /// The user coordinates of the printable area: (x1, y1) top-left, (x2, y2) bottom-right.
    struct Scale {
        double x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    };

    /// How many lines of text stay open at once: a grid row is one, the postcards' rows, which
    /// alternate between two baselines cell by cell, are two.
    static constexpr std::size_t kOpenLines = 8;

    PrintDocument();
    ~PrintDocument();

    void setScale(const Scale& scale) {
        scale_ = scale;
        updateUnits();
    }
    const Scale& scale() const { return scale_; }
    /// Whether the scale spans a finite area that texts can be placed on.
    bool scaleHasArea() const;
    /// One unit of the scale in device pixels, across and down.
    QSizeF unit() const;
    void setX(double x) { x_ = x; }
    void setY(double y) { y_ = y; }

    /// Begins a document on a printable area of `area` device pixels, dropping what was kept.
    void begin(QSizeF area);
    /// The printable area from here on, when the page or the resolution changed.
    void setArea(QSizeF area) {
        area_ = area;
        updateUnits();
    }
    bool isOpen() const { return open_; }
    /// True while nothing has been placed on the page.
    bool isEmpty() const { return placed_ == 0; }
    /// What is placed on the page so far: each line once, each text by the glyphs it is drawn
    /// with (PrintStyles::Measured::drawn).
    std::int64_t placed() const { return placed_; }
    /// Drops what is kept and closes the document; the scale and the pen stay.
    void clear();

    /// From here on paints onto `painter`, which has begun on a device laid out as `device`
    /// is, in `styles`; all three outlive the document or the next clear().
    void paintOnto(QPainter& painter, const QPaintDevice* device, const PrintStyles& styles);
    bool isPainting() const { return painter_ != nullptr; }

    /// Places `text` in `style` with its top-left corner at the pen and moves the pen behind it.
    /// The scale must have an area and the document must be painting.
    void print(const QString& text, int style, PrintStyles& styles);

    /// Draws a line between two points in user coordinates, `widthPixels` device pixels wide.
    /// The scale must have an area and the document must be painting.
    void line(QPointF from, QPointF to, double widthPixels);

    /// Has `endPart` called once the glyph runs drawn next are done, between two runs (the
    /// runs stay as they would have been); a false answer is kept (partFailed()).
    void endPartAfterRuns(std::function<bool()> endPart) { endPart_ = std::move(endPart); }
    /// Whether an end of a part failed since the document began.
    bool partFailed() const { return partFailed_; }
    /// Paints the lines still open; the page is then complete.
    void finish();
    /// From here on paints every text once more moved by each of `offsets` (device pixels),
    /// as if placed there too; none to paint each once. The document must be painting. Where
    /// the device offers `apart`, each copy is drawn there in a thread of its own and joined
    /// into the page when the page is complete (finish) or the copies end.
    void repeatCopies(std::vector<QPointF> offsets, CopyDevices* apart = nullptr);
    /// After finish() and the device's next page: counts what the new page holds from none.
    void nextPage() { placed_ = 0; }

private:
    /// The texts on one baseline in one style, in the order they were printed: per text its x
    /// and the index of its text, drawn as glyph runs when the line is painted.
    struct Line {
        double baselineY;
        int style;
        std::vector<double> xs;
        std::vector<std::uint32_t> texts;
        /// When the line was last printed into, to paint the one unused longest first.
        std::uint64_t lastUse;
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

    /// A point in user coordinates in device pixels from the printable area's corner.
    QPointF toDevice(QPointF user) const;
    /// Takes unitX_ and unitY_ from the scale and the area.
    void updateUnits();
    /// Whether a box of `size` at `topLeft` overlaps the printable area, as QRectF::intersects
    /// finds it.
    bool overlapsArea(QPointF topLeft, QSizeF size) const;
    /// The open line of (style, baseline), opened now if need be.
    Line& lineFor(int style, double baselineY);
    /// The open line printed into longest ago.
    std::size_t oldestLine() const;
    /// Paints line `index` and closes it.
    void paintLine(std::size_t index);
    /// Waits for the copies drawn apart and joins them into the page.
    void joinCopies();

    Scale scale_;
    double x_ = 0, y_ = 0;
    bool open_ = false;
    /// The printable area's size in device pixels.
    QSizeF area_;
    /// One unit of the scale in device pixels, signed; print() takes them for every cell.
    double unitX_ = 0, unitY_ = 0;
    std::int64_t placed_ = 0;
    /// Each distinct text of the document once.
    std::vector<QString> texts_;
    std::vector<Line> lines_;
    /// The vectors of painted lines, emptied: the next lines take them, sized as a row is.
    std::vector<Line> spareLines_;
    QHash<LineKey, std::size_t> lineOf_;
    /// The line printed into last; most texts go on the line of the one before.
    std::size_t lastLine_ = 0;
    std::uint64_t uses_ = 0;

    QPainter* painter_ = nullptr;
    const PrintStyles* styles_ = nullptr;
    std::unique_ptr<GlyphRowPainter> rows_;
    /// The copies drawn apart, and the device they are joined into.
    std::vector<std::unique_ptr<CopyPainter>> copies_;
    CopyDevices* copyDevices_ = nullptr;
    std::function<bool()> endPart_;
    bool partFailed_ = false;
};
