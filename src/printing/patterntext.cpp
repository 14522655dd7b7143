/*
 * Builds the pattern once, in the constructor, and splits it into letters there, so that letter()
 * is only a range check and a lookup.
 */
#include "printing/patterntext.h"

namespace {

/// The length in UTF-16 units of the code point at `pos`; a surrogate without its partner
/// counts as a letter of its own.
qsizetype codePointWidth(const QString& text, qsizetype pos) {
    // An "A" followed by an emoji is three UTF-16 units but two letters, of widths 1 and 2.
    if (text[pos].isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate()) {
        return 2;
    }
    return 1;
}

const QString& emptyText() {
    // Static, because letter() returns a reference that must outlive the call.
    static const QString empty;
    return empty;
}

}  // namespace

PatternText::PatternText(const QString& rawText) {
    if (rawText.contains(u' ')) {
        patternText_ = QStringLiteral("#") + QString(rawText).replace(u' ', u'#');
    } else {
        patternText_ = rawText;
    }
    for (qsizetype pos = 0; pos < patternText_.size(); pos += codePointWidth(patternText_, pos)) {
        ++length_;
    }
    // Counting comes before splitting, so an overlong text allocates no letters, and letter() then
    // gives the empty text for every index.
    if (!fits()) {
        return;
    }
    letters_.reserve(static_cast<std::size_t>(length_));
    for (qsizetype pos = 0; pos < patternText_.size();) {
        const qsizetype width = codePointWidth(patternText_, pos);
        letters_.push_back(patternText_.mid(pos, width));
        pos += width;
    }
}

const QString& PatternText::letter(std::int16_t textIndex) const {
    if (textIndex < 1 || static_cast<std::size_t>(textIndex) > letters_.size()) {
        return emptyText();
    }
    return letters_[static_cast<std::size_t>(textIndex) - 1];
}
