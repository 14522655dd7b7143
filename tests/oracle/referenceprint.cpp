#include "oracle/referenceprint.h"

#include "printing/printfont.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

/// The size text's number: blanks, tabs and line feeds dropped, then a sign, digits with "."
/// or "," and an exponent with digits, read in the C locale; 0 without a leading number.
double sizeOf(QString text) {
    text.remove(QRegularExpression(QStringLiteral("[ \\t\\n]")));
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+[.,]?[0-9]*|[.,][0-9]+)([eE][+-]?[0-9]+)?"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).replace(u',', u'.').toDouble() : 0.0;
}

/// The letters of the typed text: with a blank, "#" and the text with "#" for every blank.
/// A letter is a code point; a lone surrogate is a letter of its own.
std::vector<QString> lettersOf(const QString& rawText) {
    const QString pattern = rawText.contains(u' ')
                                ? QStringLiteral("#") + QString(rawText).replace(u' ', u'#')
                                : rawText;
    std::vector<QString> letters;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i].isHighSurrogate() && i + 1 < pattern.size() &&
            pattern[i + 1].isLowSurrogate()) {
            letters.push_back(pattern.mid(i, 2));
            ++i;
        } else {
            letters.push_back(pattern.mid(i, 1));
        }
    }
    return letters;
}

bool showsSomething(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
}

}  // namespace

ReferencePrint::ReferencePrint(const Request& request, double unitsPerPoint) {
    // Records of 16 bytes numbered from 1; bytes the file does not have read as 0.
    const auto byteOf = [&](std::int64_t recordNo, int index) -> std::uint8_t {
        const std::int64_t at = (recordNo - 1) * 16 + index;
        return at < request.file.size()
                   ? static_cast<std::uint8_t>(request.file[static_cast<qsizetype>(at)])
                   : 0;
    };
    const std::int64_t wholeRecords = request.file.size() / 16;
    const std::int64_t rowPeriod = std::int64_t{byteOf(1, 0)} + 1;
    const std::int64_t rowBytes = rowPeriod - 1;
    // The read loop's records: 2 to k + 1 of k whole ones, none when the header is short.
    const std::int64_t lastRecord = wholeRecords == 0 ? 1 : wholeRecords + 1;

    size = sizeOf(request.sizeText);
    italic = request.style == u"kursiv" || request.style == u"fett+kursiv";
    bold = request.style == u"fett" || request.style == u"fett+kursiv";
    sizeFits = size > 0 && size <= PrintFont::kMaxSize;

    // The page holds every inked cell: the rows down to the last inked one, and a whole row's
    // columns from 1 on (128 dots a record; 8 × rowBytes a flowing row, none where a flowing
    // row never ends).
    std::int64_t lastInked = -1;
    for (std::int64_t recordNo = 2; recordNo <= lastRecord; ++recordNo) {
        for (int b = 0; b < 16; ++b) {
            if (byteOf(recordNo, b) != 0) {
                lastInked = (recordNo - 2) * 16 + b;
            }
        }
    }
    const std::int64_t rowLength = request.flowing ? rowBytes : 16;
    std::int64_t inkedRowsToTheEnd = 0;
    std::int64_t needed = 0;
    if (lastInked >= 0) {
        inkedRowsToTheEnd = rowLength == 0 ? 1 : lastInked / rowLength + 1;
        const std::int64_t columns = rowLength == 0 ? 0 : 8 * rowLength + 1;
        needed = std::max(inkedRowsToTheEnd, columns);
    }

    // Every caption that shows needs room wholly inside its card below the last inked row: the
    // grid grows until it has. The postcards' captions are 3 points larger, and the tightest
    // card is the single sheet (bottom E + 2) or an upper postcard (bottom H).
    std::int64_t w = std::max({8 * rowPeriod, request.imageExtent, needed});
    if (sizeFits && inkedRowsToTheEnd > 0 && showsSomething(request.rawText)) {
        const auto rows = static_cast<double>(inkedRowsToTheEnd);
        const double caption = unitsPerPoint * (size + (request.fourPostcards ? 3 : 0));
        const double slack = request.fourPostcards ? 0 : 2;
        std::int64_t grown = std::max<std::int64_t>(
            w, static_cast<std::int64_t>(std::floor(rows + caption - slack)) - 1);
        while (static_cast<double>(grown) + slack - rows - caption < 0) {
            ++grown;
        }
        w = grown;
    }
    pageExtent = request.fourPostcards ? 2 * w : w;
    const std::int64_t h = request.fourPostcards ? w : 0;
    // With cut marks the scale widens by a band of 1/50 of the whole on every side, the cards
    // keeping their units.
    const auto e = static_cast<double>(pageExtent);
    const bool marked = request.fourPostcards && request.cutMarks;
    sheet = marked ? Sheet{-e / 48, -(e + 2) / 48, e + e / 48, e + 2 + (e + 2) / 48}
                   : Sheet{0, 0, e, e + 2};

    const std::vector<QString> letters = lettersOf(request.rawText);
    const auto cycleLength = static_cast<std::int64_t>(letters.size());
    const auto cell = [&](std::int64_t col, std::int64_t row, const QString& text) {
        const auto x = static_cast<double>(col);
        const auto y = static_cast<double>(row);
        place(x, y, text, size);
        if (request.fourPostcards) {
            const auto hh = static_cast<double>(h);
            place(x + hh, y, text, size);
            place(x, y + hh, text, size);
            place(x + hh, y + hh, text, size);
        }
    };

    // The walk stops once its row has passed the page. A row that never ends (rowBytes 0)
    // prints nothing more once its next cell starts past the page's right edge by a whole unit.
    const bool rowNeverEnds = request.flowing && rowPeriod == 1;
    bool pastThePage = false;
    std::int64_t inkedRows = 0;
    std::int64_t row = 0;
    std::int64_t col = 1;
    std::int64_t byteColumn = 1;
    for (std::int64_t recordNo = 2; recordNo <= lastRecord && row < pageExtent + 1; ++recordNo) {
        pastThePage = pastThePage || (rowNeverEnds && col >= pageExtent + 1);
        std::int64_t textIndex = 1;
        for (int b = 0; b < 16; ++b) {
            const std::uint8_t value = byteOf(recordNo, b);
            if (value != 0) {
                inkedRows = row + 1;
            }
            for (int i = 7; i >= 0; --i) {
                const bool inked = ((value >> i) & 1) != 0;
                if (!pastThePage) {
                    cell(col, row,
                         !inked             ? QStringLiteral(" ")
                         : cycleLength == 0 ? QString()
                                            : letters[textIndex - 1]);
                }
                ++col;
                textIndex = textIndex >= cycleLength ? 1 : textIndex + 1;
            }
            if (request.flowing && ++byteColumn == rowPeriod) {
                byteColumn = 1;
                ++row;
                col = 1;
            }
        }
        if (!request.flowing) {
            col = 1;
            ++row;
        }
    }

    // A caption stands below the walk's last row where it fits wholly on its sheet, or for the
    // upper postcards above the copies below; else as low as it fits, but never above its
    // grid's last inked row.
    const double captionSize = request.fourPostcards ? size + 3 : size;
    const double captionHeight = std::max(0.0, unitsPerPoint * captionSize);
    const auto captionY = [&](std::int64_t offset, std::int64_t bottom) {
        const auto top = static_cast<double>(row + 1 + offset);
        if (top + captionHeight <= static_cast<double>(bottom)) {
            return top;
        }
        return std::max(static_cast<double>(bottom) - captionHeight,
                        static_cast<double>(inkedRows + offset));
    };
    if (!request.fourPostcards) {
        place(0, captionY(0, pageExtent + 2), request.rawText, captionSize);
        return;
    }
    const double upper = captionY(0, h);
    const double lower = captionY(h, pageExtent + 2);
    const auto hh = static_cast<double>(h);
    place(1, upper, request.rawText, captionSize);
    place(hh, upper, request.rawText, captionSize);
    place(0, lower, request.rawText, captionSize);
    place(hh, lower, request.rawText, captionSize);
    // Four marks in the band, one at each end of the two cut lines, whatever the picture.
    cutMarks = marked ? 4 : 0;
}

void ReferencePrint::place(double x, double y, const QString& text, double textSize) {
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c != u' '; })) {
        visible.push_back({x, y, text, textSize});
    } else {
        ++invisible;
    }
}
