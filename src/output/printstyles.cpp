#include "output/printstyles.h"

#include "output/printerfonts.h"
#include "printing/printersurface.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Letters below one point cannot be seen and Qt refuses sizes of zero; very large ones only
// burden the printer. A size outside these bounds is drawn at the nearest bound.
constexpr double kSmallestPoints = 1.0;
constexpr double kLargestPoints = 1638.0;

/// The glyphs `text` is drawn with in `font`, its fallback fonts included, each as often as
/// it is drawn; `twice` gets the family of a font whose glyphs are drawn twice.
std::uint32_t glyphsDrawn(const QFont& font, const QString& text, std::optional<QString>& twice) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setNumColumns(text.size());
    layout.endLayout();
    qsizetype drawn = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const bool doubled = PrintStyles::drawsTwice(run.rawFont());
        if (doubled && !twice)
            twice = run.rawFont().familyName();
        drawn += run.glyphIndexes().size() * (doubled ? 2 : 1);
    }
    // A text always counts, so that no document grows without bound.
    return static_cast<std::uint32_t>(std::clamp<qsizetype>(drawn, 1, 0xFFFF'FFFF));
}

}  // namespace

bool PrintStyles::drawsTwice(const QRawFont& font) {
    // The system makes up a bold (drawing each glyph twice) for a weight above medium that the
    // face does not have: the face's own weight stays below semi-bold.
    return font.isValid() && font.weight() > QFont::Medium &&
           QFontDatabase::weight(font.familyName(), font.styleName()) < QFont::DemiBold;
}

PrintStyles::PrintStyles() {
    font_.setPointSizeF(12);
}

void PrintStyles::takeDefaultFamily() {
    // Asked for only when a print or a preview needs a font: reading every installed family
    // costs milliseconds that the window's first frame should not wait for.
    if (!familyChosen_) {
        font_.setFamily(PrinterFonts::resolve(QString(), families()));
        familyChosen_ = true;
    }
}

PrintStyles::~PrintStyles() = default;

const QStringList& PrintStyles::refreshFamilies() {
    families_ = PrinterFonts::families();
    return families_;
}

const QStringList& PrintStyles::families() {
    return families_.isEmpty() ? refreshFamilies() : families_;
}

void PrintStyles::setName(const QString& name) {
    font_.setFamily(PrinterFonts::resolve(name, families()));
    familyChosen_ = true;
    changed();
}

QString PrintStyles::printingFamily(const QString& name, bool bold, bool italic) {
    takeDefaultFamily();
    QFont font = font_;
    font.setFamily(PrinterFonts::resolve(name, families()));
    font.setBold(bold);
    font.setItalic(italic);
    // The database's name may carry a foundry ("Nimbus Roman [urw]"), which the list of
    // families leaves out.
    return PrinterFonts::tidy({QFontInfo(font).family()}).value(0);
}

void PrintStyles::setPoints(double points) {
    font_.setPointSizeF(std::isfinite(points) ? std::clamp(points, kSmallestPoints, kLargestPoints)
                                              : kSmallestPoints);
    changed();
}

void PrintStyles::setItalic(bool italic) {
    font_.setItalic(italic);
    changed();
}

void PrintStyles::setBold(bool bold) {
    font_.setBold(bold);
    changed();
}

int PrintStyles::add(const QPaintDevice& device) {
    takeDefaultFamily();
    for (std::size_t i = 0; i < styles_.size(); ++i) {
        if (styles_[i].font == font_) {
            current_ = static_cast<int>(i);
            return current_;
        }
    }
    Style style;
    style.font = font_;
    style.metrics = std::make_unique<QFontMetricsF>(font_, &device);
    style.ascent = style.metrics->ascent();
    style.height = style.metrics->height();
    styles_.push_back(std::move(style));
    current_ = static_cast<int>(styles_.size()) - 1;
    return current_;
}

PrintStyles::Measured& PrintStyles::measureAnew(Style& style, const QString& text) {
    auto found = style.measuredIndex.constFind(text);
    if (found == style.measuredIndex.constEnd()) {
        found = style.measuredIndex.insert(text, static_cast<std::uint32_t>(style.measured.size()));
        style.measured.push_back({style.metrics->horizontalAdvance(text),
                                  PrinterSurface::drawsNothing(text),
                                  glyphsDrawn(style.font, text, drawnTwice_), kNotKept});
    }
    // The first letter to come with a low byte keeps its slot; later ones go through the hash.
    if (text.size() == 1) {
        LetterSlot& slot = style.letters[text.front().unicode() & 0xFF];
        if (slot.index == kNotKept)
            slot = {text.front().unicode(), *found};
    }
    return style.measured[*found];
}

void PrintStyles::clear() {
    styles_.clear();
    drawnTwice_.reset();
    current_ = -1;
}
