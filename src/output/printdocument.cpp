/*
 * Collects printed texts into lines by style and baseline and draws them through a
 * GlyphRowPainter, plus one CopyPainter for each copy drawn apart. print() measures a text, moves
 * the pen, skips what cannot be seen and files the rest with lineFor(), which paints the line
 * unused longest once kOpenLines are open. The order is begin(), paintOnto(), then print() and
 * line(), then finish(), which paints what is still open and joins the copies. lines_, lineOf_ and
 * lastLine_ refer to each other by index and have to change together.
 */
#include "output/printdocument.h"

#include "output/copydevices.h"
#include "output/copypainter.h"
#include "output/glyphrowpainter.h"
#include "output/printstyles.h"

#include <QPainter>
#include <QPen>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <system_error>

PrintDocument::PrintDocument() = default;

PrintDocument::~PrintDocument() {
    // What is still gathered or being drawn apart belongs to a page that was never finished;
    // its painter may be gone already.
    clear();
}

bool PrintDocument::scaleHasArea() const {
    const double spanX = scale_.x2 - scale_.x1;
    const double spanY = scale_.y2 - scale_.y1;
    return std::isfinite(spanX) && std::isfinite(spanY) && spanX != 0 && spanY != 0;
}

QSizeF PrintDocument::unit() const {
    return {std::abs(area_.width() / (scale_.x2 - scale_.x1)),
            std::abs(area_.height() / (scale_.y2 - scale_.y1))};
}

void PrintDocument::updateUnits() {
    unitX_ = area_.width() / (scale_.x2 - scale_.x1);
    unitY_ = area_.height() / (scale_.y2 - scale_.y1);
}

bool PrintDocument::overlapsArea(QPointF topLeft, QSizeF size) const {
    // QRectF::intersects against the area's rectangle at (0, 0), step by step as it decides:
    // a side of length 0 misses, and so do edges that only touch.
    const auto overlaps = [](double start, double length, double areaLength) {
        // For example, a box starting at 10 with length -30 covers -20 to 10 and overlaps, while
        // one starting at -20 with length 20 ends at 0 and misses.
        double low = start;
        double high = start;
        (length < 0 ? low : high) += length;
        if (low == high)
            return false;
        double areaLow = 0;
        double areaHigh = 0;
        (areaLength < 0 ? areaLow : areaHigh) += areaLength;
        if (areaLow == areaHigh)
            return false;
        return !(low >= areaHigh || areaLow >= high);
    };
    return overlaps(topLeft.x(), size.width(), area_.width()) &&
           overlaps(topLeft.y(), size.height(), area_.height());
}

void PrintDocument::begin(QSizeF area) {
    clear();
    open_ = true;
    setArea(area);
}

void PrintDocument::clear() {
    open_ = false;
    placed_ = 0;
    texts_.clear();
    lines_.clear();
    spareLines_.clear();
    lineOf_.clear();
    lastLine_ = 0;
    // The painter may already be gone; what the rows still gather belongs to this document,
    // and so do the copies still being drawn.
    copies_.clear();
    copyDevices_ = nullptr;
    if (rows_)
        rows_->discard();
    rows_.reset();
    endPart_ = nullptr;
    partFailed_ = false;
    painter_ = nullptr;
    styles_ = nullptr;
}

void PrintDocument::paintOnto(QPainter& painter, const QPaintDevice* device,
                              const PrintStyles& styles) {
    painter_ = &painter;
    styles_ = &styles;
    // The clip is taken from area_ as it stands, so begin() or setArea() has to come first; a
    // later setArea() does not move it.
    painter.setClipRect(QRectF(QPointF(0, 0), area_));
    painter.setPen(Qt::black);
    rows_ = std::make_unique<GlyphRowPainter>(painter, device);
    rows_->setAfterFlush([this] {
        if (!endPart_)
            return;
        // Moved out and emptied before the call, so it runs once and the callback may itself set
        // the next one.
        const auto endPart = std::move(endPart_);
        endPart_ = nullptr;
        if (!endPart())
            partFailed_ = true;
    });
}

// The reference holds only until lines_ changes: a later call may paint a line, which swaps
// entries, or grow the vector.
PrintDocument::Line& PrintDocument::lineFor(int style, double baselineY) {
    if (lastLine_ < lines_.size() && lines_[lastLine_].style == style &&
        lines_[lastLine_].baselineY == baselineY) {
        return lines_[lastLine_];
    }
    const LineKey key{style, baselineY};
    const auto found = lineOf_.constFind(key);
    if (found != lineOf_.constEnd()) {
        lastLine_ = *found;
        return lines_[lastLine_];
    }
    if (lines_.size() >= kOpenLines)
        paintLine(oldestLine());
    lineOf_.insert(key, lines_.size());
    if (spareLines_.empty()) {
        lines_.push_back({baselineY, style, {}, {}, 0});
    } else {
        // Open and spare lines together never exceed kOpenLines, as a fresh line is made only when
        // no spare is left.
        lines_.push_back(std::move(spareLines_.back()));
        spareLines_.pop_back();
        lines_.back().baselineY = baselineY;
        lines_.back().style = style;
        lines_.back().lastUse = 0;
    }
    lastLine_ = lines_.size() - 1;
    return lines_[lastLine_];
}

std::size_t PrintDocument::oldestLine() const {
    const auto oldest =
        std::min_element(lines_.begin(), lines_.end(),
                         [](const Line& a, const Line& b) { return a.lastUse < b.lastUse; });
    return static_cast<std::size_t>(oldest - lines_.begin());
}

void PrintDocument::paintLine(std::size_t index) {
    const Line& line = lines_[index];
    const QFont& font = styles_->font(line.style);
    for (std::size_t i = 0; i < line.xs.size(); ++i) {
        const QPointF baseline(line.xs[i], line.baselineY);
        const QString& text = texts_[line.texts[i]];
        rows_->draw(line.style, font, baseline, line.texts[i], text);
        for (const auto& copy : copies_)
            copy->draw(line.style, font, baseline, line.texts[i], text);
    }
    // The last line takes the painted one's place; its key follows it.
    lineOf_.remove(LineKey{line.style, line.baselineY});
    const std::size_t last = lines_.size() - 1;
    std::swap(lines_[index], lines_[last]);
    if (index != last)
        lineOf_[LineKey{lines_[index].style, lines_[index].baselineY}] = index;
    lines_.back().xs.clear();
    lines_.back().texts.clear();
    spareLines_.push_back(std::move(lines_.back()));
    lines_.pop_back();
    // One past the end, so the quick test in lineFor() fails instead of finding a line that has
    // moved.
    lastLine_ = lines_.size();
}

void PrintDocument::print(const QString& text, int style, PrintStyles& styles) {
    PrintStyles::Measured& found = styles.measure(style, text);
    const double advance = found.advance;
    const double x = x_;
    // The pen moves even for a text that is not painted, so what follows keeps its place. unitX_
    // is signed: with 1000 pixels over x from 0 to 100 an advance of 50 adds 5, over 100 to 0 it
    // subtracts 5.
    x_ += advance / unitX_;

    if (found.drawsNothing)
        return;
    // Text wholly off the printable area would be clipped anyway; painting it would only cost.
    const QPointF topLeft((x - scale_.x1) * unitX_, (y_ - scale_.y1) * unitY_);
    if (!overlapsArea(topLeft, QSizeF(advance, styles.height(style))))
        return;
    if (found.kept == PrintStyles::kNotKept) {
        // The index is kept with the style's measurement, so a text repeated in that style is
        // stored once; it holds only until texts_ is cleared.
        found.kept = static_cast<std::uint32_t>(texts_.size());
        texts_.push_back(text);
    }
    Line& line = lineFor(style, topLeft.y() + styles.ascent(style));
    line.xs.push_back(topLeft.x());
    line.texts.push_back(found.kept);
    line.lastUse = ++uses_;
    placed_ += found.drawn;
}

QPointF PrintDocument::toDevice(QPointF user) const {
    return {(user.x() - scale_.x1) * area_.width() / (scale_.x2 - scale_.x1),
            (user.y() - scale_.y1) * area_.height() / (scale_.y2 - scale_.y1)};
}

void PrintDocument::line(QPointF from, QPointF to, double widthPixels) {
    // Draws the gathered runs before the pen changes; the black pen is put back for the runs that
    // follow. Texts in lines still open are painted later, over this line.
    rows_->flush();
    painter_->setPen(QPen(Qt::black, widthPixels, Qt::SolidLine, Qt::FlatCap));
    painter_->drawLine(toDevice(from), toDevice(to));
    painter_->setPen(Qt::black);
    ++placed_;
}

void PrintDocument::repeatCopies(std::vector<QPointF> offsets, CopyDevices* apart) {
    rows_->flush();
    joinCopies();
    if (apart != nullptr && !offsets.empty()) {
        std::vector<std::unique_ptr<CopyPainter>> copies;
        try {
            for (const QPointF& offset : offsets) {
                std::unique_ptr<QPaintDevice> device = apart->makeCopyDevice(offset);
                if (!device)
                    break;
                copies.push_back(std::make_unique<CopyPainter>(std::move(device), offset));
            }
        } catch (const std::system_error&) {
            // No thread to be had: the page draws its copies itself.
        }
        // All copies or none: with three offsets and no device for the second, only one painter
        // exists, so it is dropped and the page draws all three offsets itself.
        if (copies.size() == offsets.size()) {
            copies_ = std::move(copies);
            copyDevices_ = apart;
            rows_->setCopies({});
            return;
        }
    }
    rows_->setCopies(std::move(offsets));
}

void PrintDocument::joinCopies() {
    for (const auto& copy : copies_)
        copyDevices_->joinCopy(copy->finish());
    copies_.clear();
    copyDevices_ = nullptr;
}

void PrintDocument::finish() {
    // In the order the lines were left, as they would have been painted had the print gone on.
    while (!lines_.empty())
        paintLine(oldestLine());
    // A part ended after the last runs would be empty.
    endPart_ = nullptr;
    rows_->flush();
    // After the flush, so the page's own runs are drawn before the copies are joined. texts_ stays
    // filled, so the indexes kept in the styles still hold on the next page.
    joinCopies();
}
