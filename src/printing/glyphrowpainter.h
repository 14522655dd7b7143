#pragma once

#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <vector>

class QFont;
class QPaintDevice;
class QPainter;

/// Draws many short texts as few glyph runs. Texts that follow one another on one baseline in
/// one font are gathered and drawn as one run per font they use (the chosen font, and a
/// fallback font for letters it lacks), rather than as one text item each: a printed grid row
/// of letters becomes a handful of runs.
class GlyphRowPainter {
public:
    /// Lays text out for `device`, the device `painter` paints on.
    GlyphRowPainter(QPainter& painter, const QPaintDevice* device);
    /// Draws what is still gathered.
    ~GlyphRowPainter();

    GlyphRowPainter(const GlyphRowPainter&) = delete;
    GlyphRowPainter& operator=(const GlyphRowPainter&) = delete;

    /// Draws text with its baseline starting at `baseline`. `style` names `font` for the cache
    /// of laid-out texts: the same style must always come with the same font.
    void draw(int style, const QFont& font, QPointF baseline, const QString& text);
    /// Draws what is gathered so far.
    void flush();

private:
    struct Pending {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };

    /// The glyph runs of text, positions relative to the start of its baseline.
    const QList<QGlyphRun>& layoutOf(int style, const QFont& font, const QString& text);

    QPainter& painter_;
    const QPaintDevice* device_;
    int style_ = -1;
    double baselineY_ = 0;
    std::vector<Pending> pending_;
    std::vector<QHash<QString, QList<QGlyphRun>>> layouts_;
};
