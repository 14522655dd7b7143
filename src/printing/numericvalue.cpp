#include "printing/numericvalue.h"

#include <QString>

namespace {

bool isIgnored(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

/// Walks the text with the ignored characters skipped, as if they had never been typed.
class Cursor {
public:
    explicit Cursor(QStringView text) : text_(text) { skip(); }

    bool atEnd() const { return pos_ >= text_.size(); }
    QChar peek() const { return atEnd() ? QChar() : text_[pos_]; }
    void advance() {
        ++pos_;
        skip();
    }

private:
    void skip() {
        while (pos_ < text_.size() && isIgnored(text_[pos_])) {
            ++pos_;
        }
    }

    QStringView text_;
    qsizetype pos_ = 0;
};

/// Appends the digits at the cursor; returns how many there were.
qsizetype takeDigits(Cursor& cursor, QString& out) {
    qsizetype count = 0;
    while (isDigit(cursor.peek())) {
        out.append(cursor.peek());
        cursor.advance();
        ++count;
    }
    return count;
}

}  // namespace

double NumericValue::read(QStringView text) {
    Cursor cursor(text);
    QString number;
    if (cursor.peek() == u'+' || cursor.peek() == u'-') {
        number.append(cursor.peek());
        cursor.advance();
    }
    qsizetype mantissaDigits = takeDigits(cursor, number);
    // The size list offers German numbers ("6,5"), so a comma separates the decimals as a
    // point does; either ends the number where it comes a second time.
    if (cursor.peek() == u'.' || cursor.peek() == u',') {
        number.append(u'.');
        cursor.advance();
        mantissaDigits += takeDigits(cursor, number);
    }
    if (mantissaDigits == 0) {
        return 0.0;
    }

    // The exponent counts only with digits; "1e" and "1e+" are the number 1.
    if (cursor.peek() == u'e' || cursor.peek() == u'E') {
        QString exponent(QStringLiteral("e"));
        cursor.advance();
        if (cursor.peek() == u'+' || cursor.peek() == u'-') {
            exponent.append(cursor.peek());
            cursor.advance();
        }
        if (takeDigits(cursor, exponent) > 0) {
            number.append(exponent);
        }
    }

    // QString::toDouble reads in the C locale whatever the user's locale, and gives infinity
    // on overflow and 0 on underflow, which is what the callers want to see.
    return number.toDouble();
}
