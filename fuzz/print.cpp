// Both prints of a file, compared with the letters, places, fonts and captions worked out here
// from the input alone. The input's first eight bytes choose the kind tag, the print, the
// printer dialog, a cancel, a failing printer, the earlier imageExtent, the style (its top bit
// the postcards' cut marks) and the lengths of the two texts; then come the typed text (UTF-8),
// the size text and the file.

#include "fuzz/countingprintersurface.h"
#include "fuzz/filemodel.h"
#include "fuzz/fuzzcheck.h"
#include "fuzz/fuzztargets.h"
#include "fuzz/scratchfolder.h"
#include "messages/printmessages.h"
#include "printing/printcommand.h"
#include "printing/printfont.h"
#include "printing/printrequest.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Kind {
    const char* fileName;
    bool flowing;
};

// Only "sty" and "kif", case included, lay the bytes out as one stream.
constexpr std::array<Kind, 8> kKinds = {{
    {"druck.dov", false},
    {"druck.sty", true},
    {"druck.kle", false},
    {"druck.kif", true},
    {"druck.STY", false},
    {"druck.arb", false},
    {"druck.Kif", false},
    {"druck.txt", false},
}};

constexpr std::array<const char*, 6> kStyles = {"normal",      "kursiv", "fett",
                                                "fett+kursiv", "Fett",   "Kursiv"};

const QString kFontName = QStringLiteral("DejaVu Sans Mono");

/// The input's head and its two texts; what is missing counts as 0 or empty.
struct Choices {
    Choices(const std::uint8_t* data, std::size_t size) {
        std::array<std::uint8_t, kHeadLength> head{};
        std::memcpy(head.data(), data, std::min(size, kHeadLength));
        kind = &kKinds[head[0] & 7];
        fourPostcards = (head[0] & 0x08) != 0;
        askForPrinter = (head[0] & 0x10) != 0;
        cancel = (head[0] & 0x20) != 0;
        if ((head[0] & 0x40) != 0) {
            failAfter = 1 + head[6] + 256 * head[7];
        }
        if ((head[0] & 0x80) == 0) {
            imageExtent = head[1] + 256 * head[2];
        }
        style = QString::fromLatin1(kStyles[head[3] % kStyles.size()]);
        cutMarks = (head[3] & 0x80) != 0;

        std::size_t at = std::min(size, kHeadLength);
        const std::size_t textLength = std::min<std::size_t>(head[4], size - at);
        rawText = QString::fromUtf8(reinterpret_cast<const char*>(data + at),
                                    static_cast<qsizetype>(textLength));
        at += textLength;
        const std::size_t sizeLength = std::min<std::size_t>(head[5] % 32, size - at);
        sizeText = QString::fromLatin1(reinterpret_cast<const char*>(data + at),
                                       static_cast<qsizetype>(sizeLength));
        at += sizeLength;
        fileData = data + at;
        fileSize = size - at;
    }

    static constexpr std::size_t kHeadLength = 8;
    const Kind* kind = nullptr;
    bool fourPostcards = false;
    bool askForPrinter = false;
    bool cancel = false;
    std::optional<std::int64_t> failAfter;
    std::optional<std::int64_t> imageExtent;
    QString style;
    bool cutMarks = false;
    QString rawText;
    QString sizeText;
    const std::uint8_t* fileData = nullptr;
    std::size_t fileSize = 0;
};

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

/// What the print must give, worked out by the grid rules from the file's bytes.
struct Expected {
    Expected(const Choices& choices, const FileModel& model) {
        const std::int64_t rowPeriod = std::int64_t{model.byteOf(1, 0)} + 1;
        const std::int64_t rowBytes = rowPeriod - 1;
        const std::int64_t extent = choices.imageExtent.value_or(0);
        // The read loop's records: 2 to k + 1 of k whole ones, none when the header is short.
        const std::int64_t lastRecord = model.wholeRecords() == 0 ? 1 : model.wholeRecords() + 1;

        // The page holds every inked cell: the rows down to the last inked one, and a whole
        // row's columns from 1 on (128 dots a record; 8 × rowBytes a flowing row, none where
        // a flowing row never ends).
        std::int64_t lastInked = -1;
        for (std::int64_t recordNo = 2; recordNo <= lastRecord; ++recordNo) {
            for (int b = 0; b < 16; ++b) {
                if (model.byteOf(recordNo, b) != 0) {
                    lastInked = (recordNo - 2) * 16 + b;
                }
            }
        }
        std::int64_t needed = 0;
        if (lastInked >= 0) {
            const std::int64_t rowLength = choices.kind->flowing ? rowBytes : 16;
            const std::int64_t rows = rowLength == 0 ? 1 : lastInked / rowLength + 1;
            const std::int64_t columns = rowLength == 0 ? 0 : 8 * rowLength + 1;
            needed = std::max(rows, columns);
        }
        const std::int64_t w = std::max({8 * rowPeriod, extent, needed});
        pageExtent = choices.fourPostcards ? 2 * w : w;
        const std::int64_t h = choices.fourPostcards ? w : 0;

        font.name = kFontName;
        font.size = sizeOf(choices.sizeText);
        font.italic = choices.style == u"kursiv" || choices.style == u"fett+kursiv";
        font.bold = choices.style == u"fett" || choices.style == u"fett+kursiv";
        sizeFits = font.size > 0 && font.size <= PrintFont::kMaxSize;

        const std::vector<QString> letters = lettersOf(choices.rawText);
        const auto cycleLength = static_cast<std::int64_t>(letters.size());
        const auto cell = [&](std::int64_t col, std::int64_t row, const QString& text) {
            output(col, row, text);
            if (choices.fourPostcards) {
                output(col + h, row, text);
                output(col, row + h, text);
                output(col + h, row + h, text);
            }
        };

        // The walk stops once its row has passed the page. A row that never ends (rowBytes 0)
        // prints nothing more once its next cell starts past the page's right edge by a whole
        // unit; its ink still counts for the box the cut marks keep clear of.
        const bool rowNeverEnds = choices.kind->flowing && rowPeriod == 1;
        bool pastThePage = false;
        std::int64_t inkedRows = 0;
        double inkedLeft = std::numeric_limits<double>::infinity();
        double inkedRight = -inkedLeft;
        double inkedTop = inkedLeft;
        std::int64_t row = 0;
        std::int64_t col = 1;
        std::int64_t byteColumn = 1;
        for (std::int64_t recordNo = 2; recordNo <= lastRecord && row < pageExtent + 1;
             ++recordNo) {
            pastThePage = pastThePage || (rowNeverEnds && col >= pageExtent + 1);
            std::int64_t textIndex = 1;
            for (int b = 0; b < 16; ++b) {
                const std::uint8_t value = model.byteOf(recordNo, b);
                if (value != 0) {
                    inkedRows = row + 1;
                }
                for (int i = 7; i >= 0; --i) {
                    const bool inked = ((value >> i) & 1) != 0;
                    if (inked) {
                        inkedLeft = std::min(inkedLeft, static_cast<double>(col));
                        inkedRight = std::max(inkedRight, static_cast<double>(col + 1));
                        inkedTop = std::min(inkedTop, static_cast<double>(row));
                    }
                    if (!pastThePage) {
                        cell(col, row,
                             !inked             ? QStringLiteral(" ")
                             : cycleLength == 0 ? QString()
                                                : letters[textIndex - 1]);
                    }
                    ++col;
                    textIndex = textIndex >= cycleLength ? 1 : textIndex + 1;
                }
                if (choices.kind->flowing && ++byteColumn == rowPeriod) {
                    byteColumn = 1;
                    ++row;
                    col = 1;
                }
            }
            if (!choices.kind->flowing) {
                col = 1;
                ++row;
            }
        }

        // A caption stands below the walk's last row where it fits wholly on its sheet, or for
        // the upper postcards above the copies below; else as low as it fits, but never above
        // its grid's last inked row.
        if (choices.fourPostcards) {
            font.size += 3;
        }
        const double captionHeight =
            std::max(0.0, CountingPrinterSurface::kUnitsPerPoint * font.size);
        const auto captionY = [&](std::int64_t offset, std::int64_t bottom) {
            const auto top = static_cast<double>(row + 1 + offset);
            if (top + captionHeight <= static_cast<double>(bottom)) {
                return top;
            }
            return std::max(static_cast<double>(bottom) - captionHeight,
                            static_cast<double>(inkedRows + offset));
        };
        if (!choices.fourPostcards) {
            output(0, captionY(0, pageExtent + 2), choices.rawText);
            return;
        }
        const double upper = captionY(0, h);
        const double lower = captionY(h, pageExtent + 2);
        output(1, upper, choices.rawText);
        output(static_cast<double>(h), upper, choices.rawText);
        output(0, lower, choices.rawText);
        output(static_cast<double>(h), lower, choices.rawText);
        if (!choices.cutMarks) {
            return;
        }

        // Six marks on x = H and y = H: inwards from each edge E / 32 long, and a cross of
        // arms E / 64 in the middle; none that would touch an inked cell of a copy or a
        // caption, which reaches from its corner to the end of its quarter.
        struct Box {
            double left, top, right, bottom;
        };
        std::vector<Box> taken;
        const auto hh = static_cast<double>(h);
        const auto e = static_cast<double>(pageExtent);
        if (inkedRows > 0) {
            for (const double dy : {0.0, hh}) {
                for (const double dx : {0.0, hh}) {
                    taken.push_back({inkedLeft + dx, inkedTop + dy, inkedRight + dx,
                                     static_cast<double>(inkedRows) + dy});
                }
            }
        }
        if (!std::all_of(choices.rawText.begin(), choices.rawText.end(),
                         [](QChar c) { return c.isSpace(); })) {
            taken.push_back({1, upper, hh, upper + captionHeight});
            taken.push_back({hh, upper, e, upper + captionHeight});
            taken.push_back({0, lower, hh, lower + captionHeight});
            taken.push_back({hh, lower, e, lower + captionHeight});
        }
        const double length = e / 32;
        const Box marks[] = {{0, hh, length, hh},
                             {e - length, hh, e, hh},
                             {hh, 0, hh, length},
                             {hh, e + 2 - length, hh, e + 2},
                             {hh - length / 2, hh, hh + length / 2, hh},
                             {hh, hh - length / 2, hh, hh + length / 2}};
        for (const Box& mark : marks) {
            const bool free = std::none_of(taken.begin(), taken.end(), [&](const Box& box) {
                return mark.left <= box.right && box.left <= mark.right && mark.top <= box.bottom &&
                       box.top <= mark.bottom;
            });
            cutMarkLines += free ? 1 : 0;
        }
    }

    void output(std::int64_t x, std::int64_t y, const QString& text) {
        output(static_cast<double>(x), static_cast<double>(y), text);
    }

    void output(double x, double y, const QString& text) {
        if (CountingPrinterSurface::isVisible(text)) {
            ++visibleOutputs;
            visibleSum += CountingPrinterSurface::outputMix(x, y, text, font);
        } else {
            ++invisibleOutputs;
        }
    }

    std::int64_t pageExtent = 0;
    CountingPrinterSurface::Font font;
    bool sizeFits = false;
    std::int64_t visibleOutputs = 0;
    std::uint64_t visibleSum = 0;
    std::int64_t invisibleOutputs = 0;
    std::int64_t cutMarkLines = 0;
};

using PrintResult = Result<PrinterSurface::Outcome, PrintProblem>;

std::string resultText(const PrintResult& result, const QString& selectedPath) {
    if (!result) {
        return "problem " + std::to_string(static_cast<int>(result.error().kind)) + ": " +
               PrintMessages::message(result.error(), selectedPath).toStdString();
    }
    return "status " + std::to_string(static_cast<int>(result.value().status)) + ": " +
           result.value().message.toStdString();
}

/// The print reached the printer and ended as `status`.
bool endedAs(const PrintResult& result, PrinterSurface::Outcome::Status status) {
    return result && result.value().status == status;
}

}  // namespace

namespace FuzzTargets {

void print(const std::uint8_t* data, std::size_t size) {
    const Choices choices(data, size);
    const int freeBefore = FuzzCheck::lowestFreeDescriptor();

    ScratchFolder& folder = ScratchFolder::forProcess();
    const QString fileName = QString::fromLatin1(choices.kind->fileName);
    folder.write(fileName, choices.fileData, choices.fileSize);
    const FileModel model(choices.fileData, choices.fileSize);
    const Expected expected(choices, model);

    // An empty row estimate reaches the print as 0, as the window hands it over.
    const PrintPicture picture{PictureFile::join(folder.path(), fileName),
                               choices.imageExtent.value_or(0)};
    const PrintRequest request{choices.rawText, kFontName, choices.sizeText, choices.style,
                               choices.cutMarks};
    const PrintKind kind =
        choices.fourPostcards ? PrintKind::FourPostcards : PrintKind::SingleSheet;

    CountingPrinterSurface printer(choices.failAfter);
    int progressCalls = 0;
    const auto progress = [&](std::int64_t done, std::int64_t total) {
        ++progressCalls;
        FUZZ_CHECK(done > 0 && done <= total,
                   "progress " + std::to_string(done) + " of " + std::to_string(total));
        return !choices.cancel;
    };
    const PrintResult outcome =
        PrintCommand::run(kind, request, picture, choices.askForPrinter, printer, progress);
    const std::string result = resultText(outcome, picture.file.selectedPath);

    FUZZ_CHECK(printer.callsAfterEnd() == 0, "printer used after the document ended");
    FUZZ_CHECK(printer.endDocCount() + printer.killDocCount() <= 1, "ended twice: " + result);
    FUZZ_CHECK(printer.outputsBeforeSetup() == 0,
               "output before the name, the scale or the dialog");
    FUZZ_CHECK(FuzzCheck::lowestFreeDescriptor() == freeBefore, "a file was left open");

    if (!expected.sizeFits) {
        // Refused before anything reaches the printer.
        FUZZ_CHECK(!outcome &&
                       (outcome.error().kind == PrintProblem::Kind::SizeNotPositive ||
                        outcome.error().kind == PrintProblem::Kind::SizeTooLarge) &&
                       outcome.error().sizeText == choices.sizeText &&
                       PrintMessages::message(outcome.error(), picture.file.selectedPath)
                           .contains(choices.sizeText),
                   result);
        FUZZ_CHECK(printer.endDocCount() == 0 && printer.visibleOutputs() == 0 &&
                       printer.invisibleOutputs() == 0,
                   "a size of " + choices.sizeText.toStdString() + " was printed");
        return;
    }

    FUZZ_CHECK(printer.scaleCount() == 1 && printer.scaleFromOrigin() &&
                   printer.scaleX2() == static_cast<double>(expected.pageExtent) &&
                   printer.scaleY2() == static_cast<double>(expected.pageExtent + 2),
               "scale to " + std::to_string(printer.scaleX2()) + ", expected " +
                   std::to_string(expected.pageExtent));
    FUZZ_CHECK(printer.showPrinterCount() == (choices.askForPrinter ? 1 : 0), "printer dialog");
    FUZZ_CHECK(printer.documentName() == picture.file.selectedPath, "document name");

    if (printer.failure()) {
        // Stopped in the grid, the print discards the document; a failure in the caption is
        // the printer's own at EndDoc.
        const bool stopped = !outcome && outcome.error().kind == PrintProblem::Kind::Printer &&
                             PrintMessages::message(outcome.error(), picture.file.selectedPath) ==
                                 CountingPrinterSurface::failureText();
        const bool failedAtEnd = endedAs(outcome, PrinterSurface::Outcome::Status::Failed) &&
                                 outcome.value().message == CountingPrinterSurface::failureText();
        FUZZ_CHECK(stopped || failedAtEnd, result);
        FUZZ_CHECK(printer.endDocCount() + printer.killDocCount() == 1, result);
        return;
    }
    if (endedAs(outcome, PrinterSurface::Outcome::Status::Discarded)) {
        FUZZ_CHECK(choices.cancel && progressCalls > 0, "discarded without a cancel");
        FUZZ_CHECK(printer.killDocCount() == 1 && printer.endDocCount() == 0, result);
        return;
    }
    FUZZ_CHECK(!(choices.cancel && progressCalls > 0), "a cancelled print went on: " + result);
    FUZZ_CHECK(endedAs(outcome, PrinterSurface::Outcome::Status::Printed), result);
    FUZZ_CHECK(printer.endDocCount() == 1 && printer.killDocCount() == 0, result);
    FUZZ_CHECK(printer.misplacedOutputs() == 0,
               std::to_string(printer.misplacedOutputs()) + " outputs without a CurrentX");
    FUZZ_CHECK(printer.visibleOutputs() == expected.visibleOutputs &&
                   printer.visibleSum() == expected.visibleSum,
               std::to_string(printer.visibleOutputs()) + " visible outputs, expected " +
                   std::to_string(expected.visibleOutputs));
    FUZZ_CHECK(printer.lineCount() == expected.cutMarkLines,
               std::to_string(printer.lineCount()) + " cut marks, expected " +
                   std::to_string(expected.cutMarkLines));
    FUZZ_CHECK(printer.invisibleOutputs() <= expected.invisibleOutputs,
               std::to_string(printer.invisibleOutputs()) + " blank outputs, expected at most " +
                   std::to_string(expected.invisibleOutputs));
}

}  // namespace FuzzTargets
