/*
 * Turns the bytes of a Netpbm bitmap, plain (P1) or raw (P4), into a grid with one element per
 * dot, and can rotate that grid or write it out as a plain bitmap. parse checks the two magic
 * characters, lets a Scanner read width and height through readSide, and then fills the image by
 * setDot in the way its form requires. The first fault ends the parsing, and its message is
 * returned in place of an image. Rotating and writing only read the finished image.
 */
#include "pbmimage.h"

#include "messages/toolmessages.h"

namespace {

bool isPbmSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

/// Walks the text part of a bitmap: blanks and comments ("#" to the end of the line) between
/// the items are skipped.
class Scanner {
public:
    explicit Scanner(const QByteArray& bytes) : bytes_(bytes) {}

    bool atEnd() const { return pos_ >= bytes_.size(); }
    qsizetype pos() const { return pos_; }
    // Does not check the position, so callers have to ask atEnd first.
    char peek() const { return bytes_[pos_]; }
    void advance() { ++pos_; }

    void skipSpaceAndComments() {
        while (!atEnd()) {
            if (isPbmSpace(peek())) {
                advance();
            } else if (peek() == '#') {
                // Stops in front of the line end, which the outer loop then skips as a blank. A
                // comment on the last line may also end with the data.
                while (!atEnd() && peek() != '\n' && peek() != '\r') {
                    advance();
                }
            } else {
                return;
            }
        }
    }

    /// A decimal number; empty when there is none or it exceeds `limit`.
    std::optional<long long> number(long long limit, bool* tooLarge) {
        skipSpaceAndComments();
        *tooLarge = false;
        // Signs are not accepted: "-5" counts as no number, and the position stays on the "-".
        if (atEnd() || peek() < '0' || peek() > '9') {
            return std::nullopt;
        }
        long long value = 0;
        while (!atEnd() && peek() >= '0' && peek() <= '9') {
            // Once the value is above the limit it stops growing, so a long row of digits cannot
            // overflow it, yet all digits are still consumed. With a limit of 1000, "123456" goes
            // 1, 12, 123, 1234 and stays there, which is enough to report it as too large.
            if (value <= limit) {
                value = value * 10 + (peek() - '0');
            }
            advance();
        }
        if (value > limit) {
            *tooLarge = true;
            return std::nullopt;
        }
        return value;
    }

private:
    // Only a reference, so the bytes have to outlive the scanner.
    const QByteArray& bytes_;
    qsizetype pos_ = 0;
};

PbmReadResult failure(const QString& text) {
    return {std::nullopt, text};
}

// Gives a side from 1 to kMaxSide or writes the reason to `error`. Too large is tested first
// because number() returns empty for that case as well. For a missing number, the scanner's
// position tells whether the data ended or something else stands there.
std::optional<int> readSide(Scanner& scanner, ToolMessages::Side what, QString* error) {
    bool tooLarge = false;
    const auto value = scanner.number(PbmImage::kMaxSide, &tooLarge);
    if (tooLarge) {
        *error = ToolMessages::sideTooLarge(what, PbmImage::kMaxSide);
        return std::nullopt;
    }
    if (!value) {
        *error = scanner.atEnd() ? ToolMessages::endsBeforeSide(what)
                                 : ToolMessages::sideNotANumber(what);
        return std::nullopt;
    }
    if (*value == 0) {
        *error = ToolMessages::sideIsZero(what);
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

}  // namespace

// The sides are widened before they are multiplied, so the product is not computed in int. All
// dots start as 0.
PbmImage::PbmImage(int width, int height)
    : width_(width),
      height_(height),
      dots_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}

PbmReadResult PbmImage::parse(const QByteArray& bytes) {
    if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '1' && bytes[1] != '4')) {
        return failure(ToolMessages::notPbm());
    }
    const bool raw = bytes[1] == '4';
    Scanner scanner(bytes);
    scanner.advance();
    scanner.advance();
    // Refuses "P14 3", where the width would run into the magic number. Data that ends right after
    // the magic passes here and is reported by readSide as lacking its width.
    if (!scanner.atEnd() && !isPbmSpace(scanner.peek()) && scanner.peek() != '#') {
        return failure(ToolMessages::noBlankAfterMagic(raw ? 4 : 1));
    }

    QString error;
    const auto width = readSide(scanner, ToolMessages::Side::Width, &error);
    if (!width) {
        return failure(error);
    }
    const auto height = readSide(scanner, ToolMessages::Side::Height, &error);
    if (!height) {
        return failure(error);
    }
    PbmImage image(*width, *height);

    if (!raw) {
        for (int y = 0; y < image.height_; ++y) {
            for (int x = 0; x < image.width_; ++x) {
                // Runs before each digit, so "101" and "1 0 1" read the same and line breaks need
                // not match the rows. What follows the last dot is not looked at.
                scanner.skipSpaceAndComments();
                if (scanner.atEnd()) {
                    return failure(ToolMessages::dataEndsEarly(y + 1, image.height_));
                }
                const char c = scanner.peek();
                if (c != '0' && c != '1') {
                    return failure(ToolMessages::badDataCharacter(y + 1, QChar(QLatin1Char(c))));
                }
                image.setDot(x, y, c == '1');
                scanner.advance();
            }
        }
        return {std::move(image), {}};
    }

    // Exactly one blank separates the height from the raw rows, which may begin with any byte.
    if (scanner.atEnd() || !isPbmSpace(scanner.peek())) {
        return failure(ToolMessages::noBlankBeforeData());
    }
    // Skips one byte only. Calling skipSpaceAndComments here would swallow picture bytes that
    // happen to equal a blank or "#".
    scanner.advance();
    // Rounds up to whole bytes: a width of 8 needs 1 byte, a width of 10 needs 2.
    const qsizetype rowBytes = (image.width_ + 7) / 8;
    const qsizetype start = scanner.pos();
    const qsizetype available = bytes.size() - start;
    if (available < rowBytes * image.height_) {
        // Names the first incomplete row, counted from 1. With 2 bytes per row and 5 bytes left,
        // two rows are complete and row 3 is reported.
        return failure(ToolMessages::dataEndsEarly(available / rowBytes + 1, image.height_));
    }
    for (int y = 0; y < image.height_; ++y) {
        for (int x = 0; x < image.width_; ++x) {
            const auto byte = static_cast<unsigned char>(bytes[start + y * rowBytes + x / 8]);
            // The leftmost dot is the highest bit. For x = 10 the byte is number 1 of the row and
            // the mask 0x80 >> 2 = 0x20. Padding bits at the end of a row are not read, since x
            // stays below the width.
            image.setDot(x, y, (byte & (0x80 >> (x % 8))) != 0);
        }
    }
    return {std::move(image), {}};
}

PbmImage PbmImage::rotatedClockwise() const {
    PbmImage turned(height_, width_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // The top row becomes the right column. In a picture 3 wide and 2 high, (0, 0) moves
            // to (1, 0) and (2, 1) to (0, 2), in a result 2 wide and 3 high.
            turned.setDot(height_ - 1 - y, x, dot(x, y));
        }
    }
    return turned;
}

QByteArray PbmImage::toPlainPbm() const {
    QByteArray text =
        "P1\n" + QByteArray::number(width_) + ' ' + QByteArray::number(height_) + '\n';
    for (int y = 0; y < height_; ++y) {
        // Plain bitmaps keep their lines to 70 characters.
        for (int x = 0; x < width_; ++x) {
            text += dot(x, y) ? '1' : '0';
            // No break is added where the row ends anyway, as that would leave an empty line: a
            // width of 140 is broken once, after 70, and 141 twice. parse skips these breaks, so
            // the text reads back as the same picture.
            if ((x + 1) % 70 == 0 && x + 1 < width_) {
                text += '\n';
            }
        }
        text += '\n';
    }
    return text;
}
