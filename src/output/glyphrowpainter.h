#pragma once

#include <QPointF>
#include <QRawFont>
#include <QString>

#include <functional>
#include <vector>

class QFont;
class QPaintDevice;
class QPainter;

/// Draws many short texts as few glyph runs. Texts that follow one another in one font are
/// gathered, whatever their baselines, and drawn as one run per font they use (the chosen font,
/// and a fallback font for letters it lacks), rather than as one text item each: a printed grid
/// of letters becomes a handful of runs for many rows. The PDF engine writes every glyph with
/// its own move either way; each run costs it a text object and a graphics state of its own.
class GlyphRowPainter {
public:
    /// Lays text out for `device`, the device `painter` paints on.
    GlyphRowPainter(QPainter& painter, const QPaintDevice* device);
    /// Draws what is still gathered.
    ~GlyphRowPainter();

    GlyphRowPainter(const GlyphRowPainter&) = delete;
    GlyphRowPainter& operator=(const GlyphRowPainter&) = delete;

    /// Draws text with its baseline starting at `baseline`, each glyph on the device pixel
    /// nearest to it. `style` and `key` name `font` and `text` for the cache of laid-out texts:
    /// the same style must always come with the same font, and the same key in a style with
    /// the same text. Keys are small numbers counted from 0.
    void draw(int style, const QFont& font, QPointF baseline, std::size_t key, const QString& text);
    /// Draws what is gathered so far.
    void flush();
    /// From here on draws every glyph once more moved by each of `offsets` (device pixels),
    /// each copy on the device pixel nearest to where it lands, as if it were drawn there
    /// itself; none to draw each glyph once again. What is gathered is drawn first.
    void setCopies(std::vector<QPointF> offsets);
    /// Moves everything drawn from here on by `shift` (device pixels), placed as a copy at
    /// that offset is (setCopies): a copy drawn on a device of its own.
    void setShift(QPointF shift) { shift_ = shift; }
    /// Called after glyphs were drawn by a flush, between two runs: a place where the page can
    /// be cut into parts without changing the order in which anything is drawn.
    void setAfterFlush(std::function<void()> hook) { afterFlush_ = std::move(hook); }
    /// Forgets what is gathered without drawing it, for a document thrown away: its painter
    /// may be gone.
    void discard();

    /// How many glyphs are gathered at most before they are drawn, so what is kept stays small
    /// whatever the page: about 20 bytes each.
    static constexpr qsizetype kMostGathered = 16384;

private:
    /// One glyph run of a laid-out text: the index of its font in fonts_, its glyphs, and their
    /// positions relative to the start of the text's baseline.
    struct Prepared {
        std::size_t font;
        std::vector<quint32> glyphs;
        std::vector<QPointF> positions;
    };
    /// What is gathered for one font. Kept in vectors, whose appends cost less than a QList's,
    /// and copied into the run once when it is drawn.
    struct Pending {
        std::vector<quint32> glyphs;
        std::vector<QPointF> positions;
        bool queued = false;
    };

    /// A text's glyph runs, once it has been laid out.
    struct Layout {
        bool ready = false;
        std::vector<Prepared> runs;
    };

    /// The glyph runs of text, laid out once per style and key.
    const std::vector<Prepared>& prepare(int style, const QFont& font, std::size_t key,
                                         const QString& text);
    std::size_t fontIndex(const QRawFont& font);

    QPainter& painter_;
    const QPaintDevice* device_;
    int style_ = -1;
    /// The glyphs gathered since the last flush, in all fonts.
    qsizetype gathered_ = 0;
    /// Every font a laid-out text used, and per font what is gathered.
    std::vector<QRawFont> fonts_;
    std::vector<Pending> pending_;
    /// The fonts gathered in the order they first appeared since the last flush.
    std::vector<std::size_t> order_;
    /// Laid-out texts by style and key.
    std::vector<std::vector<Layout>> prepared_;
    std::function<void()> afterFlush_;
    std::vector<QPointF> copies_;
    QPointF shift_;
};
