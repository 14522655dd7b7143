#include "printing/printcommand.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/recordingprintersurface.h"
#include "viewer/windowstate.h"

#include <QFile>

#include "support/printers.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

using testcases::PrintTo;

using Calls = std::vector<QString>;
using Kind = PrintCommand::Kind;
using Status = PrinterSurface::Outcome::Status;

constexpr int kDotsPerRecord = 128;

QString call(const char* name, double value) {
    return QLatin1String(name) + QLatin1Char(' ') + QString::number(value);
}

QString printCall(const QString& text) {
    return QStringLiteral("Print \"%1\"").arg(text);
}

void append(Calls& calls, const Calls& more) {
    calls.insert(calls.end(), more.begin(), more.end());
}

/// The four font calls and the scale, as every print begins.
Calls setup(const QString& size, bool italic, bool bold, int e) {
    return {QStringLiteral("FontName Arial"), QStringLiteral("FontSize ") + size,
            QStringLiteral("FontItalic ") + QLatin1String(italic ? "true" : "false"),
            QStringLiteral("FontBold ") + QLatin1String(bold ? "true" : "false"),
            QStringLiteral("Scale 0 0 %1 %2").arg(e).arg(e + 2)};
}

/// One record's 128 cells as the single sheet prints them: CurrentY once, then CurrentX and
/// Print per cell. `letters` lists the printed texts from column 1; the rest are blanks.
Calls singleRow(int row, const std::vector<QString>& letters) {
    Calls calls{call("CurrentY", row)};
    for (int col = 1; col <= kDotsPerRecord; ++col) {
        calls.push_back(call("CurrentX", col));
        const auto index = static_cast<std::size_t>(col - 1);
        calls.push_back(printCall(index < letters.size() ? letters[index] : QStringLiteral(" ")));
    }
    return calls;
}

/// One record's 128 cells as the four postcards print them, each cell four times.
Calls fourUpRow(int row, int h, const std::vector<QString>& letters) {
    Calls calls;
    for (int col = 1; col <= kDotsPerRecord; ++col) {
        const auto index = static_cast<std::size_t>(col - 1);
        const QString text =
            printCall(index < letters.size() ? letters[index] : QStringLiteral(" "));
        append(calls, {call("CurrentY", row), call("CurrentX", col), text,
                       call("CurrentX", col + h), text, call("CurrentX", col),
                       call("CurrentY", row + h), text, call("CurrentX", col + h), text});
    }
    return calls;
}

std::vector<QString> letters(const QString& eight) {
    std::vector<QString> list;
    for (QChar c : eight) {
        list.emplace_back(c);
    }
    return list;
}

/// A selected file with its preview state, ready to print.
struct Selection {
    FixtureFolder folder;
    WindowState state;

    Selection(const QString& name, const QByteArray& bytes,
              std::optional<std::int64_t> imageExtent = 6) {
        state.selectedPath = folder.write(name, bytes);
        state.selectedNativePath = QFile::encodeName(state.selectedPath);
        state.imageExtent = imageExtent;
    }
};

PrintRequest request(const QString& rawText, const QString& size = QStringLiteral("10"),
                     const QString& style = QStringLiteral("normal")) {
    return {rawText, QStringLiteral("Arial"), size, style};
}

QByteArray graphic(std::uint8_t rowBytes, const QByteArray& data) {
    return GraphicBytes::header(rowBytes) + data;
}

// ---------------------------------------------------------------------------------------------
// Whole call lists of small prints, worked out by hand.

struct CallListCase {
    const char* name;
    Kind kind;
    const char* fileName;
    QByteArray bytes;
    QString rawText;
    std::int16_t printerChoice;
    Calls expected;
};

class PrintCallList : public testing::TestWithParam<CallListCase> {};

TEST_P(PrintCallList, printsExactlyTheseCalls) {
    const CallListCase& c = GetParam();
    Selection selection(QString::fromLatin1(c.fileName), c.bytes);
    selection.state.printerChoice = c.printerChoice;
    RecordingPrinterSurface printer;
    const auto outcome = PrintCommand::run(c.kind, request(c.rawText), selection.state, printer);
    EXPECT_EQ(outcome.status, Status::Printed);
    EXPECT_EQ(printer.calls(), c.expected);
}

Calls singleSheetOneInkedRecord() {
    // Record 2 holds 0xFF, record 3 is the one past the end, blank; the caption goes below
    // row 1, at row 3.
    Calls calls = setup(QStringLiteral("10"), false, false, 136);
    append(calls, singleRow(0, letters(QStringLiteral("#A#B#A#B"))));
    append(calls, singleRow(1, {}));
    append(calls, {call("CurrentY", 3), call("CurrentX", 0), printCall(QStringLiteral("A B")),
                   QStringLiteral("EndDoc")});
    return calls;
}

Calls fourPostcardsOneInkedRecord() {
    Calls calls = setup(QStringLiteral("10"), false, false, 272);
    append(calls, fourUpRow(0, 136, letters(QStringLiteral("ABABABAB"))));
    append(calls, fourUpRow(1, 136, {}));
    append(calls,
           {call("FontSize", 13), call("CurrentY", 3), call("CurrentX", 1),
            printCall(QStringLiteral("AB")), call("CurrentX", 136), printCall(QStringLiteral("AB")),
            call("CurrentY", 3 + 136), call("CurrentX", 0), printCall(QStringLiteral("AB")),
            call("CurrentX", 136), printCall(QStringLiteral("AB")), QStringLiteral("EndDoc")});
    return calls;
}

Calls emptyTextWithPrinterDialog() {
    // No letters: inked dots print an empty text, and the caption is empty.
    Calls calls = setup(QStringLiteral("10"), false, false, 136);
    calls.push_back(QStringLiteral("ShowPrinter"));
    append(calls, singleRow(0, std::vector<QString>(8, QString())));
    append(calls, singleRow(1, {}));
    append(calls, {call("CurrentY", 3), call("CurrentX", 0), printCall(QString()),
                   QStringLiteral("EndDoc")});
    return calls;
}

Calls flowingSingleSheetRowBytes8() {
    // rowBytes 8: each record holds two rows; CurrentY is set at the start and at every row
    // change, the letters start again with every record.
    Calls calls = setup(QStringLiteral("10"), false, false, 72);
    calls.push_back(call("CurrentY", 0));
    int row = 0;
    for (int record = 0; record < 2; ++record) {
        for (int byte = 0; byte < 16; ++byte) {
            for (int bit = 0; bit < 8; ++bit) {
                const int col = (byte % 8) * 8 + bit + 1;
                calls.push_back(call("CurrentX", col));
                const bool inked = record == 0 && byte == 9 && bit == 0;
                // Dot 72 of the record: (72 mod 3) + 1 is the first letter.
                calls.push_back(printCall(inked ? QStringLiteral("x") : QStringLiteral(" ")));
            }
            if (byte % 8 == 7) {
                ++row;
                calls.push_back(call("CurrentY", row));
            }
        }
    }
    append(calls, {call("CurrentY", 5), call("CurrentX", 0), printCall(QStringLiteral("xyz")),
                   QStringLiteral("EndDoc")});
    return calls;
}

INSTANTIATE_TEST_SUITE_P(
    Prints, PrintCallList,
    testing::Values(CallListCase{"singleSheet", Kind::SingleSheet, "a.dov",
                                 graphic(16, GraphicBytes::data(16, {{0, 0xFF}})),
                                 QStringLiteral("A B"), 0, singleSheetOneInkedRecord()},
                    CallListCase{"fourPostcards", Kind::FourPostcards, "a.dov",
                                 graphic(16, GraphicBytes::data(16, {{0, 0xFF}})),
                                 QStringLiteral("AB"), 0, fourPostcardsOneInkedRecord()},
                    CallListCase{"emptyTextWithPrinterDialog", Kind::SingleSheet, "a.arb",
                                 graphic(16, GraphicBytes::data(16, {{0, 0xFF}})), QString(), 1,
                                 emptyTextWithPrinterDialog()},
                    CallListCase{"flowingSingleSheet", Kind::SingleSheet, "a.sty",
                                 graphic(8, GraphicBytes::data(16, {{9, 0x80}})),
                                 QStringLiteral("xyz"), 0, flowingSingleSheetRowBytes8()}));

}  // namespace
