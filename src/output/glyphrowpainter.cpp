/*
 * Gathers positioned glyphs per raw font and paints them in batches. draw() gets a text's glyphs
 * from prepare(), which keeps each layout by style and key, and appends them to their font's
 * pending list; flush() turns each list into one run. fonts_ and pending_ share one index, which
 * cached layouts hold on to, so fonts are added but not removed.
 */
#include "output/glyphrowpainter.h"

#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

GlyphRowPainter::GlyphRowPainter(QPainter& painter, const QPaintDevice* device)
    : painter_(painter), device_(device) {}

GlyphRowPainter::~GlyphRowPainter() {
    // This may paint, so the painter must still be active unless discard() was called before.
    flush();
}

void GlyphRowPainter::draw(int style, const QFont& font, QPointF baseline, std::size_t key,
                           const QString& text) {
    // Tested before a text is added, so a text is never split: at 16383 gathered it still goes in
    // whole, and the next draw() flushes.
    if (style != style_ || gathered_ >= kMostGathered) {
        flush();
        style_ = style;
    }
    for (const Prepared& run : prepare(style, font, key, text)) {
        // Stays valid through the loop body: only prepare() can add to pending_, and it has
        // finished by now.
        Pending& target = pending_[run.font];
        if (!target.queued) {
            target.queued = true;
            order_.push_back(run.font);
        }
        // Whole device pixels: the PDF writes a whole number in a few digits and a fraction in
        // ten, and the shorter, more repetitive page compresses in a fraction of the time.
        const auto place = [&](QPointF offset) {
            target.glyphs.insert(target.glyphs.end(), run.glyphs.begin(), run.glyphs.end());
            gathered_ += static_cast<qsizetype>(run.glyphs.size());
            for (const QPointF& position : run.positions) {
                // Rounded after adding up, not before: 10.3 moved by 1.3 lands on 12, where
                // rounding each first would give 11.
                const QPointF at = position + baseline + offset;
                target.positions.emplace_back(std::round(at.x()), std::round(at.y()));
            }
        };
        place(shift_);
        for (const QPointF& offset : copies_)
            place(offset);
    }
}

void GlyphRowPainter::flush() {
    // Noted now, because discard() sets the count back to 0.
    const bool drawing = gathered_ > 0;
    for (const std::size_t font : order_) {
        Pending& pending = pending_[font];
        if (!pending.glyphs.empty()) {
            QGlyphRun run;
            run.setRawFont(fonts_[font]);
            run.setGlyphIndexes(QList<quint32>(pending.glyphs.begin(), pending.glyphs.end()));
            run.setPositions(QList<QPointF>(pending.positions.begin(), pending.positions.end()));
            // The positions already contain the baseline, so the run itself is drawn from the
            // origin.
            painter_.drawGlyphRun(QPointF(0, 0), run);
        }
    }
    // Emptied before the hook runs, so a flush from within the hook would not draw these glyphs
    // twice.
    discard();
    if (drawing && afterFlush_)
        afterFlush_();
}

void GlyphRowPainter::setCopies(std::vector<QPointF> offsets) {
    flush();
    copies_ = std::move(offsets);
}

void GlyphRowPainter::discard() {
    for (const std::size_t font : order_) {
        // Emptied, not freed: the next rows gather about as many glyphs.
        pending_[font].glyphs.clear();
        pending_[font].positions.clear();
        pending_[font].queued = false;
    }
    order_.clear();
    gathered_ = 0;
}

std::size_t GlyphRowPainter::fontIndex(const QRawFont& font) {
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        if (fonts_[i] == font)
            return i;
    }
    // Both lists grow together, so that one index serves for both.
    fonts_.push_back(font);
    pending_.emplace_back();
    return fonts_.size() - 1;
}

const std::vector<GlyphRowPainter::Prepared>& GlyphRowPainter::prepare(int style, const QFont& font,
                                                                       std::size_t key,
                                                                       const QString& text) {
    // The tables grow to the highest style and key seen, which is why keys must be small: key 500
    // alone makes 501 entries.
    if (style >= static_cast<int>(prepared_.size()))
        prepared_.resize(style + 1);
    auto& cache = prepared_[style];
    if (key >= cache.size())
        cache.resize(key + 1);
    // Laying out below may add fonts but never touches prepared_, so this reference holds.
    Layout& cached = cache[key];
    if (cached.ready)
        return cached.runs;

    std::vector<Prepared> runs;
    QTextLayout layout(text, font, device_);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        // As many columns as characters, so the text is not wrapped.
        line.setNumColumns(text.size());
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    if (line.isValid()) {
        // Glyph positions stand on the line's baseline, one ascent below its top.
        const QPointF toBaseline(0, -line.ascent());
        // With an ascent of 12, a glyph at height 12 is stored at 0, ready for draw() to add any
        // baseline.
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const QList<quint32> glyphs = run.glyphIndexes();
            std::vector<QPointF> positions;
            for (const QPointF& position : run.positions())
                positions.push_back(position + toBaseline);
            runs.push_back({fontIndex(run.rawFont()), {glyphs.begin(), glyphs.end()}, positions});
        }
    }
    cached.runs = std::move(runs);
    // A flag of its own, since a text without glyphs has no runs and would otherwise be laid out
    // every time.
    cached.ready = true;
    return cached.runs;
}
