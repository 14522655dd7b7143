/*
 * Takes printer calls and keeps counts and one sum over the visible outputs instead of the page.
 * The setters store font, scale and position, and Print reads them when an output comes. Adding up
 * the mixes makes the sum independent of the outputs' order. A failure set in Print stays,
 * silences later outputs and is what EndDoc reports.
 */
#include "fuzz/countingprintersurface.h"

#include <QHashFunctions>

#include <bit>
#include <cmath>

namespace {

// Each step can be undone, so two different inputs never give the same result.
std::uint64_t mixed(std::uint64_t z) {
    // splitmix64's finaliser.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Multiplying the hash before the value is mixed in makes the order of the values count.
std::uint64_t mixed(std::uint64_t hash, std::uint64_t value) {
    return mixed(hash * 0x9E3779B97F4A7C15ULL ^ value);
}

}  // namespace

const QString& CountingPrinterSurface::failureText() {
    static const QString text = QStringLiteral("Der Drucker meldet einen Fehler (Probe).");
    return text;
}

bool CountingPrinterSurface::isVisible(const QString& text) {
    for (const QChar c : text) {
        if (c != u' ') {
            return true;
        }
    }
    return false;
}

std::uint64_t CountingPrinterSurface::outputMix(double x, double y, const QString& text,
                                                const Font& font) {
    // The exact bits are hashed: the slightest rounding difference changes the mix, and so does
    // 0.0 against -0.0.
    std::uint64_t hash = mixed(std::bit_cast<std::uint64_t>(x));
    hash = mixed(hash, std::bit_cast<std::uint64_t>(y));
    // Different seeds keep a text and a font name of the same letters apart.
    hash = mixed(hash, qHash(text, 1));
    hash = mixed(hash, qHash(font.name, 2));
    hash = mixed(hash, std::bit_cast<std::uint64_t>(font.size));
    return mixed(hash, (font.italic ? 1 : 0) + (font.bold ? 2 : 0));
}

// Counts calls after EndDoc or KillDoc. CurrentX, CurrentY and KillDoc do not go through here.
void CountingPrinterSurface::call() {
    if (ended_) {
        ++callsAfterEnd_;
    }
}

void CountingPrinterSurface::DocumentName(const QString& pictureFile) {
    call();
    documentName_ = pictureFile;
}

void CountingPrinterSurface::FontName(const QString& name) {
    call();
    font_.name = name;
}

void CountingPrinterSurface::FontSize(double points) {
    call();
    ++fontSizeCount_;
    font_.size = points;
}

void CountingPrinterSurface::FontItalic(bool italic) {
    call();
    font_.italic = italic;
}

void CountingPrinterSurface::FontBold(bool bold) {
    call();
    font_.bold = bold;
}

void CountingPrinterSurface::Scale(double x1, double y1, double x2, double y2) {
    call();
    ++scaleCount_;
    scaleFromOrigin_ = x1 == 0 && y1 == 0;
    scaleX1_ = x1;
    scaleY1_ = y1;
    scaleX2_ = x2;
    scaleY2_ = y2;
}

void CountingPrinterSurface::CurrentX(double x) {
    x_ = x;
}

void CountingPrinterSurface::CurrentY(double y) {
    y_ = y;
}

void CountingPrinterSurface::Print(const QString& text) {
    call();
    if (scaleCount_ == 0 || documentName_.isEmpty()) {
        ++outputsBeforeSetup_;
    }
    if (failure_) {
        return;
    }
    ++outputs_;
    // NaN marks a coordinate as not set.
    if (std::isnan(x_) || std::isnan(y_)) {
        ++misplacedOutputs_;
    }
    if (isVisible(text)) {
        ++visibleOutputs_;
        visibleSum_ += outputMix(x_, y_, text, font_);
    } else {
        ++invisibleOutputs_;
    }
    // Each output needs a CurrentX of its own, while y stays for the next one.
    x_ = std::numeric_limits<double>::quiet_NaN();
    // The output that reaches the limit still counts: with a limit of 3 the third is summed and
    // the fourth dropped.
    if (failAfter_ && outputs_ >= *failAfter_) {
        failure_ = PrintNote(PrintNote::Kind::Reported);
        failure_->detail = failureText();
    }
}

PrinterSurface::Outcome CountingPrinterSurface::EndDoc() {
    call();
    ++endDocCount_;
    ended_ = true;
    if (failure_) {
        return {Outcome::Status::Failed, *failure_};
    }
    return {};
}

void CountingPrinterSurface::KillDoc() {
    ++killDocCount_;
    ended_ = true;
}

bool CountingPrinterSurface::ShowPrinter() {
    call();
    ++showPrinterCount_;
    // A printer dialog after the first output counts as an output made too early.
    if (outputs_ > 0) {
        ++outputsBeforeSetup_;
    }
    return true;
}
