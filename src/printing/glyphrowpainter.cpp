/*
 * Gathers the glyphs of successive texts in pending_, one entry per raw font, and paints them when
 * the style or baseline height changes, on flush() or at destruction. Layouts are cached by style
 * and text, so a repeated text only has its positions shifted. Gathered text takes the painter's
 * pen and transform as they stand at the flush, so flush() has to come before a change to either.
 */
#include "printing/glyphrowpainter.h"

#include <QFont>
#include <QPainter>
#include <QTextLayout>

GlyphRowPainter::GlyphRowPainter(QPainter& painter, const QPaintDevice* device)
    : painter_(painter), device_(device) {}

GlyphRowPainter::~GlyphRowPainter() {
    flush();
}

void GlyphRowPainter::draw(int style, const QFont& font, QPointF baseline, const QString& text) {
    // The heights are compared exactly: a tiny difference only costs an extra run and never
    // misplaces a glyph.
    if (style != style_ || baseline.y() != baselineY_) {
        flush();
        style_ = style;
        baselineY_ = baseline.y();
    }
    for (const QGlyphRun& run : layoutOf(style, font, text)) {
        const QRawFont raw = run.rawFont();
        auto target = std::find_if(pending_.begin(), pending_.end(),
                                   [&](const Pending& p) { return p.font == raw; });
        if (target == pending_.end()) {
            pending_.push_back({raw, {}, {}});
            target = pending_.end() - 1;
        }
        target->glyphs.append(run.glyphIndexes());
        // flush() draws at the origin, so positions are stored absolute: a glyph at x = 3 of a
        // text starting at 100 is kept at 103.
        for (const QPointF& position : run.positions())
            target->positions.append(position + baseline);
    }
}

void GlyphRowPainter::flush() {
    for (Pending& pending : pending_) {
        if (pending.glyphs.isEmpty())
            continue;
        QGlyphRun run;
        run.setRawFont(pending.font);
        run.setGlyphIndexes(pending.glyphs);
        run.setPositions(pending.positions);
        painter_.drawGlyphRun(QPointF(0, 0), run);
    }
    pending_.clear();
}

const QList<QGlyphRun>& GlyphRowPainter::layoutOf(int style, const QFont& font,
                                                  const QString& text) {
    // The style is a vector index and so must not be negative. The returned reference holds only
    // until the next call, which may grow the vector or the hash.
    if (style >= static_cast<int>(layouts_.size()))
        layouts_.resize(style + 1);
    auto& cache = layouts_[style];
    auto found = cache.find(text);
    if (found != cache.end())
        return *found;

    QTextLayout layout(text, font, device_);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        // The line is given room by characters, not by width, so the text stays on one line.
        line.setNumColumns(text.size());
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    QList<QGlyphRun> runs;
    if (line.isValid()) {
        // Glyph positions stand on the line's baseline, one ascent below its top.
        const QPointF toBaseline(0, -line.ascent());
        for (QGlyphRun run : layout.glyphRuns()) {
            QList<QPointF> positions = run.positions();
            for (QPointF& position : positions)
                position += toBaseline;
            run.setPositions(positions);
            runs.append(run);
        }
    }
    return *cache.insert(text, runs);
}
