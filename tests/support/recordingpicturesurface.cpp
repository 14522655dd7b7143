/*
 * Keeps the current picture as dots and lines, which Cls empties, beside a call log that outlives
 * it.
 */
#include "support/recordingpicturesurface.h"

void RecordingPictureSurface::Cls() {
    dots_.clear();
    lines_.clear();
    lineOpen_ = false;
    ++clsCount_;
    calls_.push_back(QStringLiteral("Cls"));
}

void RecordingPictureSurface::PSet(std::int64_t x, std::int64_t y) {
    dots_.emplace_back(x, y);
    calls_.push_back(QStringLiteral("PSet %1 %2").arg(x).arg(y));
}

void RecordingPictureSurface::Print(const QString& text, LineEnd end) {
    // An open line takes further text: "A" with Stay, then "B" with NewLine, gives the single line
    // "AB". An empty Print with no open line adds an empty one.
    if (!lineOpen_) {
        lines_.emplace_back();
        lineOpen_ = true;
    }
    lines_.back() += text;
    if (end == LineEnd::NewLine) {
        lineOpen_ = false;
    }
    if (end == LineEnd::Stay) {
        calls_.push_back(QStringLiteral("Print \"%1\";").arg(text));
    } else {
        calls_.push_back(text.isEmpty() ? QStringLiteral("Print")
                                        : QStringLiteral("Print \"%1\"").arg(text));
    }
}
