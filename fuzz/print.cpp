// Both prints of a file, compared with the letters, places, fonts and captions worked out here
// from the input alone. The input's first eight bytes choose the kind tag, the print, the
// printer dialog, a cancel, a failing printer, the earlier imageExtent, the style (its top bit
// the postcards' cut marks) and the lengths of the two texts; then come the typed text (UTF-8),
// the size text and the file.

#include "fuzz/countingprintersurface.h"
#include "fuzz/fuzzcheck.h"
#include "fuzz/fuzztargets.h"
#include "fuzz/scratchfolder.h"
#include "messages/printmessages.h"
#include "oracle/referenceprint.h"
#include "printing/printcommand.h"
#include "printing/printrequest.h"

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

/// What the print must give, worked out by the grid rules from the input alone, as the test
/// printer counts it.
struct Expected {
    Expected(const Choices& choices)
        : reference({QByteArray(reinterpret_cast<const char*>(choices.fileData),
                                static_cast<qsizetype>(choices.fileSize)),
                     choices.kind->flowing, choices.fourPostcards, choices.imageExtent.value_or(0),
                     choices.rawText, choices.sizeText, choices.style, choices.cutMarks},
                    CountingPrinterSurface::kUnitsPerPoint) {
        for (const ReferencePrint::Placed& placed : reference.visible) {
            const CountingPrinterSurface::Font font{kFontName, placed.size, reference.italic,
                                                    reference.bold};
            visibleSum += CountingPrinterSurface::outputMix(placed.x, placed.y, placed.text, font);
        }
    }

    ReferencePrint reference;
    std::uint64_t visibleSum = 0;
};

using PrintResult = Result<PrinterSurface::Outcome, PrintProblem>;

std::string resultText(const PrintResult& result, const QString& selectedPath) {
    if (!result) {
        return "problem " + std::to_string(static_cast<int>(result.error().kind)) + ": " +
               PrintMessages::message(result.error(), selectedPath).toStdString();
    }
    return "status " + std::to_string(static_cast<int>(result.value().status)) + ": " +
           PrintMessages::outcome(result.value()).toStdString();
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
    const Expected expected(choices);
    const ReferencePrint& reference = expected.reference;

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

    if (!reference.sizeFits) {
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

    // The caption's room may take a few scales before the last; the last is the page's.
    const auto near = [](double a, double b) {
        return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
    };
    FUZZ_CHECK(printer.scaleCount() >= 1 && near(printer.scaleX1(), reference.sheet.x1) &&
                   near(printer.scaleY1(), reference.sheet.y1) &&
                   near(printer.scaleX2(), reference.sheet.x2) &&
                   near(printer.scaleY2(), reference.sheet.y2),
               "scale to " + std::to_string(printer.scaleX2()) + ", expected " +
                   std::to_string(reference.sheet.x2) + " for a page of " +
                   std::to_string(reference.pageExtent));
    FUZZ_CHECK(printer.showPrinterCount() == (choices.askForPrinter ? 1 : 0), "printer dialog");
    FUZZ_CHECK(printer.documentName() == picture.file.selectedPath, "document name");

    if (printer.failure()) {
        // Stopped in the grid, the print discards the document; a failure in the caption is
        // the printer's own at EndDoc.
        const bool stopped = !outcome && outcome.error().kind == PrintProblem::Kind::Printer &&
                             PrintMessages::message(outcome.error(), picture.file.selectedPath) ==
                                 CountingPrinterSurface::failureText();
        const bool failedAtEnd =
            endedAs(outcome, PrinterSurface::Outcome::Status::Failed) &&
            PrintMessages::outcome(outcome.value()) == CountingPrinterSurface::failureText();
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
    FUZZ_CHECK(printer.visibleOutputs() == static_cast<std::int64_t>(reference.visible.size()) &&
                   printer.visibleSum() == expected.visibleSum,
               std::to_string(printer.visibleOutputs()) + " visible outputs, expected " +
                   std::to_string(reference.visible.size()));
    FUZZ_CHECK(printer.lineCount() == reference.cutMarks, std::to_string(printer.lineCount()) +
                                                              " cut marks, expected " +
                                                              std::to_string(reference.cutMarks));
    FUZZ_CHECK(printer.invisibleOutputs() <= reference.invisible,
               std::to_string(printer.invisibleOutputs()) + " blank outputs, expected at most " +
                   std::to_string(reference.invisible));
}

}  // namespace FuzzTargets
