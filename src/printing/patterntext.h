#pragma once

#include <QString>

#include <cstdint>
#include <vector>

/// The letters that fill a printed grid's inked dots, made from the typed text: a text with a
/// blank becomes "#" followed by the text with every blank turned into "#" ("A B" gives "#A#B"),
/// any other text stays as it is.
///
/// A letter is one Unicode code point, so a character outside the Basic Multilingual Plane (an
/// emoji, say) is one letter and never split into its two UTF-16 halves.
class PatternText {
public:
    /// `cycleLength` is a 16-bit signed count.
    static constexpr qsizetype kMaxLength = 32767;

    explicit PatternText(const QString& rawText);

    /// The pattern as one text.
    const QString& text() const { return patternText_; }
    /// The number of letters, which may be more than kMaxLength.
    qsizetype length() const { return length_; }
    bool fits() const { return length_ <= kMaxLength; }
    /// The letter count as the walk counts it; only meaningful when fits().
    std::int16_t cycleLength() const { return static_cast<std::int16_t>(length_); }

    /// The `textIndex`-th letter, counted from 1; an empty text outside 1 to cycleLength(),
    /// which is what an empty pattern prints for an inked dot.
    const QString& letter(std::int16_t textIndex) const;

private:
    QString patternText_;
    qsizetype length_ = 0;
    /// One text per letter, so the walk hands the printer shared texts instead of building one
    /// per dot. Left empty for a pattern that does not fit.
    std::vector<QString> letters_;
};
