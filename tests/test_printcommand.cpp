// The two print commands at the printer surface: the calls, the letters and their places, the
// page extent, the font, the outcomes, the refusals, a jammed printer, the progress and the
// printer dialog.

#include "format/textgraphicfile.h"
#include "messages/printmessages.h"
#include "printing/patterntext.h"
#include "printing/pictureextent.h"
#include "printing/printcommand.h"
#include "printing/printlayout.h"
#include "printing/printreport.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/jammingprintersurface.h"
#include "support/recordingprintersurface.h"

#include <QFile>

#include "support/printers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

using testcases::PrintTo;

using Calls = std::vector<QString>;
using Kind = PrintKind;
using Status = PrinterSurface::Outcome::Status;
using ProblemKind = PrintProblem::Kind;
using PrintResult = Result<PrinterSurface::Outcome, PrintProblem>;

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

/// A selected file with the row estimate of its preview, ready to print.
struct Selection {
    FixtureFolder folder;
    PrintPicture picture;

    /// An empty estimate (no preview got that far) is handed over as 0, as the window does.
    Selection(const QString& name, const QByteArray& bytes,
              std::optional<std::int64_t> imageExtent = 6) {
        picture.file = PictureFile::fromPath(folder.write(name, bytes));
        picture.imageExtent = imageExtent.value_or(0);
    }
};

/// Prints `selection` without the printer dialog.
PrintResult print(Kind kind, const PrintRequest& request, const Selection& selection,
                  PrinterSurface& printer, const Progress& progress = {}) {
    return PrintCommand::run(kind, request, selection.picture, false, printer, progress);
}

/// The document reached the printer and ended as `status`; a print stopped before that fails
/// with its message.
testing::AssertionResult endedAs(const PrintResult& result, Status status) {
    if (!result) {
        return testing::AssertionFailure()
               << "stopped: " << PrintMessages::message(result.error(), QString()).toStdString();
    }
    if (result.value().status != status) {
        return testing::AssertionFailure()
               << "status " << static_cast<int>(result.value().status) << ": "
               << PrintMessages::outcome(result.value()).toStdString();
    }
    return testing::AssertionSuccess();
}

PrintRequest request(const QString& rawText, const QString& size = QStringLiteral("10"),
                     const QString& style = QStringLiteral("normal")) {
    return {rawText, QStringLiteral("Arial"), size, style};
}

QByteArray graphic(std::uint8_t rowBytes, const QByteArray& data) {
    return GraphicBytes::header(rowBytes) + data;
}

/// A text printed where the pen stood, found by replaying CurrentX and CurrentY.
struct Placed {
    double x;
    double y;
    QString text;

    bool operator==(const Placed&) const = default;
};

void PrintTo(const Placed& placed, std::ostream* out) {
    *out << "(" << placed.x << ", " << placed.y << ") \"" << placed.text.toStdString() << "\"";
}

/// Every Print that shows something (neither a blank nor empty), with its position, in order;
/// the captions are part of it.
std::vector<Placed> visibleTexts(const Calls& calls) {
    std::vector<Placed> placed;
    double x = 0;
    double y = 0;
    for (const QString& c : calls) {
        if (c.startsWith(u"CurrentX ")) {
            x = c.mid(9).toDouble();
        } else if (c.startsWith(u"CurrentY ")) {
            y = c.mid(9).toDouble();
        } else if (c.startsWith(u"Print \"")) {
            const QString text = c.mid(7, c.size() - 8);
            if (!text.isEmpty() && text != u" ") {
                placed.push_back({x, y, text});
            }
        }
    }
    return placed;
}

/// The calls that begin with `prefix`, in order.
std::vector<QString> callsNamed(const Calls& calls, const QString& prefix) {
    std::vector<QString> named;
    for (const QString& c : calls) {
        if (c.startsWith(prefix)) {
            named.push_back(c);
        }
    }
    return named;
}

// ---------------------------------------------------------------------------------------------
// Whole call lists of small prints, worked out by hand.

struct CallListCase {
    const char* name;
    Kind kind;
    const char* fileName;
    QByteArray bytes;
    QString rawText;
    bool askForPrinter;
    Calls expected;
};

class PrintCallList : public testing::TestWithParam<CallListCase> {};

TEST_P(PrintCallList, printsExactlyTheseCalls) {
    const CallListCase& c = GetParam();
    Selection selection(QString::fromLatin1(c.fileName), c.bytes);
    RecordingPrinterSurface printer;
    const auto result =
        PrintCommand::run(c.kind, request(c.rawText), selection.picture, c.askForPrinter, printer);
    EXPECT_TRUE(endedAs(result, Status::Printed));
    EXPECT_EQ(printer.calls(), c.expected);
    EXPECT_EQ(printer.documentName(), selection.picture.file.selectedPath);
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
                                 QStringLiteral("A B"), false, singleSheetOneInkedRecord()},
                    CallListCase{"fourPostcards", Kind::FourPostcards, "a.dov",
                                 graphic(16, GraphicBytes::data(16, {{0, 0xFF}})),
                                 QStringLiteral("AB"), false, fourPostcardsOneInkedRecord()},
                    CallListCase{"emptyTextWithPrinterDialog", Kind::SingleSheet, "a.arb",
                                 graphic(16, GraphicBytes::data(16, {{0, 0xFF}})), QString(), true,
                                 emptyTextWithPrinterDialog()},
                    CallListCase{"flowingSingleSheet", Kind::SingleSheet, "a.sty",
                                 graphic(8, GraphicBytes::data(16, {{9, 0x80}})),
                                 QStringLiteral("xyz"), false, flowingSingleSheetRowBytes8()}));

// ---------------------------------------------------------------------------------------------
// Which letter stands where: the pattern, its cycle, and the grid positions.

struct PlacedCase {
    const char* name;
    Kind kind;
    const char* fileName;
    std::uint8_t rowBytes;
    QByteArray data;
    QString rawText;
    std::vector<Placed> expected;
    std::int64_t imageExtent = 6;
};

class PrintPlaces : public testing::TestWithParam<PlacedCase> {};

TEST_P(PrintPlaces, printsTheseLettersAtThesePlaces) {
    const PlacedCase& c = GetParam();
    Selection selection(QString::fromLatin1(c.fileName), graphic(c.rowBytes, c.data),
                        c.imageExtent);
    RecordingPrinterSurface printer;
    const auto result = print(c.kind, request(c.rawText), selection, printer);
    EXPECT_TRUE(endedAs(result, Status::Printed));
    EXPECT_EQ(visibleTexts(printer.calls()), c.expected);
}

std::vector<Placed> row0(const QString& from1) {
    std::vector<Placed> placed;
    for (int i = 0; i < from1.size(); ++i) {
        if (from1[i] != u' ') {
            placed.push_back({double(i + 1), 0, QString(from1[i])});
        }
    }
    return placed;
}

std::vector<Placed> withCaption(std::vector<Placed> placed, Placed caption) {
    placed.push_back(std::move(caption));
    return placed;
}

const QString kGrinning = QString::fromUtf8("\xF0\x9F\x98\x80");

// One data record and the one past the end: the caption stands at row 3.
INSTANTIATE_TEST_SUITE_P(
    Letters, PrintPlaces,
    testing::Values(
        PlacedCase{"blankMakesHashes", Kind::SingleSheet, "a.dov", 16,
                   GraphicBytes::data(16, {{0, 0xFF}}), QStringLiteral("A B"),
                   withCaption(row0(QStringLiteral("#A#B#A#B")), {0, 3, QStringLiteral("A B")})},
        PlacedCase{"noBlankStaysAsTyped", Kind::SingleSheet, "a.dov", 16,
                   GraphicBytes::data(16, {{0, 0xFF}}), QStringLiteral("AB"),
                   withCaption(row0(QStringLiteral("ABABABAB")), {0, 3, QStringLiteral("AB")})},
        PlacedCase{"everyBlankBecomesHash", Kind::SingleSheet, "a.dov", 16,
                   GraphicBytes::data(16, {{0, 0xFF}}), QStringLiteral("a  b"),
                   withCaption(row0(QStringLiteral("#a##b#a#")), {0, 3, QStringLiteral("a  b")})},
        PlacedCase{"firstAndLastDot", Kind::SingleSheet, "a.dov", 16,
                   GraphicBytes::data(16, {{0, 0x81}}), QStringLiteral("AB"),
                   withCaption(row0(QStringLiteral("A      B")), {0, 3, QStringLiteral("AB")})},
        PlacedCase{"firstAndLastDotOfHashes", Kind::SingleSheet, "a.dov", 16,
                   GraphicBytes::data(16, {{0, 0x81}}), QStringLiteral("A B"),
                   withCaption(row0(QStringLiteral("#      B")), {0, 3, QStringLiteral("A B")})},
        // Dots 8 to 15 of the record: the letters moved on over the empty first byte.
        PlacedCase{
            "lettersRunOverEmptyDots", Kind::SingleSheet, "a.dov", 16,
            GraphicBytes::data(16, {{1, 0xFF}}), QStringLiteral("ABC"),
            withCaption(row0(QStringLiteral("        CABCABCA")), {0, 3, QStringLiteral("ABC")})},
        PlacedCase{"lettersRestartEveryRecord",
                   Kind::SingleSheet,
                   "a.dov",
                   16,
                   GraphicBytes::data(32, {{15, 0x01}, {16, 0x80}}),
                   QStringLiteral("ABC"),
                   {{128, 0, QStringLiteral("B")},
                    {1, 1, QStringLiteral("A")},
                    {0, 4, QStringLiteral("ABC")}}},
        PlacedCase{"letterOutsideTheBmpStaysWhole",
                   Kind::SingleSheet,
                   "a.dov",
                   16,
                   GraphicBytes::data(16, {{0, 0xE0}}),
                   kGrinning + QStringLiteral("z"),
                   {{1, 0, kGrinning},
                    {2, 0, QStringLiteral("z")},
                    {3, 0, kGrinning},
                    {0, 3, kGrinning + QStringLiteral("z")}}},
        PlacedCase{"emptyTextShowsNothing",
                   Kind::SingleSheet,
                   "a.dov",
                   16,
                   GraphicBytes::data(16, {{0, 0xFF}}),
                   QString(),
                   {}}));

INSTANTIATE_TEST_SUITE_P(
    Positions, PrintPlaces,
    testing::Values(
        // imageExtent 6, rowBytes 16: W = H = 136, E = 272.
        PlacedCase{"fourPostcardsCopies",
                   Kind::FourPostcards,
                   "a.dov",
                   16,
                   GraphicBytes::data(16, {{0, 0x80}}),
                   QStringLiteral("AB"),
                   {{1, 0, QStringLiteral("A")},
                    {137, 0, QStringLiteral("A")},
                    {1, 136, QStringLiteral("A")},
                    {137, 136, QStringLiteral("A")},
                    {1, 3, QStringLiteral("AB")},
                    {136, 3, QStringLiteral("AB")},
                    {0, 139, QStringLiteral("AB")},
                    {136, 139, QStringLiteral("AB")}}},
        // rowBytes 3: bytes 1–3 row 0, 4–6 row 1; byte 17 (record 3) is the second of row 5.
        // The last row change, after the record past the end, leaves row 16.
        PlacedCase{"flowingRowBytes3",
                   Kind::SingleSheet,
                   "a.sty",
                   3,
                   GraphicBytes::data(32, {{0, 0x80}, {3, 0x80}, {16, 0x01}}),
                   QStringLiteral("X"),
                   {{1, 0, QStringLiteral("X")},
                    {1, 1, QStringLiteral("X")},
                    {16, 5, QStringLiteral("X")},
                    {0, 17, QStringLiteral("X")}}},
        // A row of 32 bytes goes on across the record border, the letters start again.
        PlacedCase{"flowingRowAcrossRecordBorder",
                   Kind::SingleSheet,
                   "a.kif",
                   32,
                   GraphicBytes::data(32, {{15, 0x01}, {16, 0x80}}),
                   QStringLiteral("ABC"),
                   {{128, 0, QStringLiteral("B")},
                    {129, 0, QStringLiteral("A")},
                    {0, 2, QStringLiteral("ABC")}}},
        // rowBytes 0 never ends a row: byte 41 of the stream stands in row 0 (on a page 400
        // wide, which reaches that far).
        PlacedCase{"flowingRowBytes0",
                   Kind::SingleSheet,
                   "a.sty",
                   0,
                   GraphicBytes::data(48, {{40, 0x80}}),
                   QStringLiteral("Q"),
                   {{321, 0, QStringLiteral("Q")}, {0, 1, QStringLiteral("Q")}},
                   400},
        // W = 8 × 4 = 32 = H.
        PlacedCase{"fourPostcardsFlowing",
                   Kind::FourPostcards,
                   "a.sty",
                   3,
                   GraphicBytes::data(16, {{3, 0x80}}),
                   QStringLiteral("X"),
                   {{1, 1, QStringLiteral("X")},
                    {33, 1, QStringLiteral("X")},
                    {1, 33, QStringLiteral("X")},
                    {33, 33, QStringLiteral("X")},
                    {1, 11, QStringLiteral("X")},
                    {32, 11, QStringLiteral("X")},
                    {0, 43, QStringLiteral("X")},
                    {32, 43, QStringLiteral("X")}}},
        // Capital STY is not a flowing kind: record 2 is row 0 whatever rowBytes says.
        PlacedCase{"capitalStyIsRecordRows",
                   Kind::SingleSheet,
                   "a.STY",
                   3,
                   GraphicBytes::data(16, {{3, 0x80}}),
                   QStringLiteral("X"),
                   {{25, 0, QStringLiteral("X")}, {0, 3, QStringLiteral("X")}}}));

// ---------------------------------------------------------------------------------------------
// The page's extent and the rows the walk reaches.

struct ExtentCase {
    const char* name;
    Kind kind;
    const char* fileName;
    std::optional<std::int64_t> imageExtent;
    std::uint8_t rowBytes;
    qsizetype dataBytes;
    QString scale;
    /// Every CurrentY, the captions' included.
    Calls currentY;
};

class PrintExtent : public testing::TestWithParam<ExtentCase> {};

TEST_P(PrintExtent, scalesThePageAndWalksTheseRows) {
    const ExtentCase& c = GetParam();
    const QByteArray bytes = c.dataBytes < 0
                                 ? GraphicBytes::header(c.rowBytes).left(8)
                                 : graphic(c.rowBytes, GraphicBytes::data(c.dataBytes, {}));
    Selection selection(QString::fromLatin1(c.fileName), bytes, c.imageExtent);
    RecordingPrinterSurface printer;
    const auto result = print(c.kind, request(QStringLiteral("A")), selection, printer);
    EXPECT_TRUE(endedAs(result, Status::Printed));
    EXPECT_EQ(callsNamed(printer.calls(), QStringLiteral("Scale ")), Calls{c.scale});
    if (c.kind == Kind::SingleSheet) {
        EXPECT_EQ(callsNamed(printer.calls(), QStringLiteral("CurrentY ")), c.currentY);
    }
}

Calls currentY(std::initializer_list<int> rows) {
    Calls calls;
    for (int row : rows) {
        calls.push_back(call("CurrentY", row));
    }
    return calls;
}

Calls currentYRange(int first, int last, int caption) {
    Calls calls;
    for (int row = first; row <= last; ++row) {
        calls.push_back(call("CurrentY", row));
    }
    calls.push_back(call("CurrentY", caption));
    return calls;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PrintExtent,
    testing::Values(
        ExtentCase{"headerBeatsSmallExtent", Kind::SingleSheet, "a.dov", 6, 16, 16,
                   QStringLiteral("Scale 0 0 136 138"), currentY({0, 1, 3})},
        ExtentCase{"largeExtentWins", Kind::SingleSheet, "a.dov", 200, 16, 16,
                   QStringLiteral("Scale 0 0 200 202"), currentY({0, 1, 3})},
        ExtentCase{"emptyExtentCountsAsZero", Kind::SingleSheet, "a.dov", std::nullopt, 16, 16,
                   QStringLiteral("Scale 0 0 136 138"), currentY({0, 1, 3})},
        ExtentCase{"equalExtentStays", Kind::SingleSheet, "a.dov", 8, 0, 16,
                   QStringLiteral("Scale 0 0 8 10"), currentY({0, 1, 3})},
        ExtentCase{"fourPostcardsDouble",
                   Kind::FourPostcards,
                   "a.dov",
                   6,
                   16,
                   16,
                   QStringLiteral("Scale 0 0 272 274"),
                   {}},
        ExtentCase{"fourPostcardsDoubleLargeExtent",
                   Kind::FourPostcards,
                   "a.dov",
                   200,
                   16,
                   16,
                   QStringLiteral("Scale 0 0 400 402"),
                   {}},
        // 1 header and 4 data records: rows 0–3, the record past the end row 4, caption row 6.
        ExtentCase{"fiveWholeRecords", Kind::SingleSheet, "a.dov", 6, 16, 64,
                   QStringLiteral("Scale 0 0 136 138"), currentYRange(0, 4, 6)},
        // A partial last record is the last one read.
        ExtentCase{"partialLastRecord", Kind::SingleSheet, "a.dov", 6, 16, 24,
                   QStringLiteral("Scale 0 0 136 138"), currentYRange(0, 1, 3)},
        ExtentCase{"headerOnly", Kind::SingleSheet, "a.dov", 6, 16, 0,
                   QStringLiteral("Scale 0 0 136 138"), currentYRange(0, 0, 2)},
        ExtentCase{"shorterThanHeader", Kind::SingleSheet, "a.dov", 6, 16, -1,
                   QStringLiteral("Scale 0 0 136 138"), currentY({1})},
        // E = 8: the walk stops after row E; the caption, one unit high, would stand below the
        // sheet's bottom edge at row E + 2 and moves up to fit: row E + 1.
        ExtentCase{"moreRowsThanThePage", Kind::SingleSheet, "a.dov", 0, 0, 20 * 16,
                   QStringLiteral("Scale 0 0 8 10"), currentYRange(0, 8, 9)},
        // E = 32: row 16 after the record past the end; the page would take 33 rows.
        ExtentCase{"flowingRowBytes3", Kind::SingleSheet, "a.kif", 6, 3, 32,
                   QStringLiteral("Scale 0 0 32 34"), currentYRange(0, 16, 17)},
        // E = 16 with rowBytes 1: 16 rows per record, so the page ends after record 3, row 32;
        // the caption moves up from row 33 to the sheet's last unit, row 17.
        ExtentCase{"flowingPageEndsBetweenRecords", Kind::SingleSheet, "a.sty", 6, 1, 160,
                   QStringLiteral("Scale 0 0 16 18"), currentYRange(0, 32, 17)},
        ExtentCase{"flowingRowBytes0", Kind::SingleSheet, "a.sty", 6, 0, 48,
                   QStringLiteral("Scale 0 0 8 10"), currentY({0, 1})}));

// ---------------------------------------------------------------------------------------------
// Every inked cell and every caption on its sheet or quarter.

/// `records` data records of rowBytes 16, blank but for the first dot of the given ones.
QByteArray recordsInkedAt(std::int64_t records, std::initializer_list<std::int64_t> inked) {
    QByteArray data = GraphicBytes::data(records * 16, {});
    for (const std::int64_t record : inked) {
        data[static_cast<qsizetype>(record * 16)] = static_cast<char>(0x80);
    }
    return data;
}

struct FitCase {
    const char* name;
    Kind kind;
    const char* fileName;
    std::uint8_t rowBytes;
    QByteArray data;
    std::int64_t imageExtent;
    /// The grid letters' size; the recording printer's captions are a tenth of their size (3
    /// points larger on the postcards) high in units.
    QString sizeText;
    QString scale;
    /// Letters that must be printed, among others.
    std::vector<Placed> letters;
    /// Every caption ("AB"), in order.
    std::vector<Placed> captions;
};

class PrintFitsThePage : public testing::TestWithParam<FitCase> {};

TEST_P(PrintFitsThePage, printsEveryInkedCellAndTheCaptionsOnTheirSheet) {
    const FitCase& c = GetParam();
    Selection selection(QString::fromLatin1(c.fileName), graphic(c.rowBytes, c.data),
                        c.imageExtent);
    RecordingPrinterSurface printer;
    const auto result =
        print(c.kind, request(QStringLiteral("AB"), c.sizeText), selection, printer);
    EXPECT_TRUE(endedAs(result, Status::Printed));
    // The last scale is the page's; a page grown for its captions is measured on the way.
    const Calls scales = callsNamed(printer.calls(), QStringLiteral("Scale "));
    ASSERT_FALSE(scales.empty());
    EXPECT_EQ(scales.back(), c.scale);
    std::vector<Placed> captions;
    std::vector<Placed> letters;
    for (const Placed& placed : visibleTexts(printer.calls())) {
        (placed.text == u"AB" ? captions : letters).push_back(placed);
    }
    for (const Placed& letter : c.letters) {
        EXPECT_NE(std::find(letters.begin(), letters.end(), letter), letters.end())
            << testing::PrintToString(letter);
    }
    EXPECT_EQ(captions, c.captions);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, PrintFitsThePage,
    testing::Values(
        // 200 flowing rows of 16 bytes: the estimate, 3201 div 17 + 2 = 189, would end the page
        // at row 189. The picture's 200 rows widen it; the caption, one unit high below the
        // record past the end (row 201), moves up from row 202 to 201.
        FitCase{"flowingRowsDownToTheLastInked",
                Kind::SingleSheet,
                "a.sty",
                16,
                recordsInkedAt(200, {0, 199}),
                189,
                "10",
                QStringLiteral("Scale 0 0 200 202"),
                {{1, 0, QStringLiteral("A")}, {1, 199, QStringLiteral("A")}},
                {{0, 201, QStringLiteral("AB")}}},
        // A record row has 128 dots whatever rowBytes says: with rowBytes 0 the page, 8 units
        // wide by the header, widens to hold dot 128 (column 128 to 129).
        FitCase{"recordRowsHoldAll128Dots",
                Kind::SingleSheet,
                "a.dov",
                0,
                GraphicBytes::data(16, {{15, 0x01}}),
                0,
                "10",
                QStringLiteral("Scale 0 0 129 131"),
                {{128, 0, QStringLiteral("B")}},
                {{0, 3, QStringLiteral("AB")}}},
        FitCase{"tallRecordRowsKeepTheirLastRow",
                Kind::SingleSheet,
                "a.dov",
                16,
                recordsInkedAt(300, {299}),
                6,
                "10",
                QStringLiteral("Scale 0 0 300 302"),
                {{1, 299, QStringLiteral("A")}},
                {{0, 301, QStringLiteral("AB")}}},
        // Each quarter holds the 300 rows, H = 300, and leaves no room below the upper copies'
        // ink for their captions, one unit high: the page grows by one unit per copy, H = 301.
        // The upper captions stand right below the ink and end where the copies below begin.
        FitCase{"tallPostcardsGrowForTheirCaptions",
                Kind::FourPostcards,
                "a.dov",
                16,
                recordsInkedAt(300, {0, 299}),
                299,
                "7",
                QStringLiteral("Scale 0 0 602 604"),
                {{1, 299, QStringLiteral("A")},
                 {302, 299, QStringLiteral("A")},
                 {1, 600, QStringLiteral("A")},
                 {302, 600, QStringLiteral("A")}},
                {{1, 300, QStringLiteral("AB")},
                 {301, 300, QStringLiteral("AB")},
                 {0, 603, QStringLiteral("AB")},
                 {301, 603, QStringLiteral("AB")}}},
        // E = 136: the walk stops after row 136; the caption moves from 138 to 137.
        FitCase{"captionBelowTheSheetMovesUp",
                Kind::SingleSheet,
                "a.dov",
                16,
                recordsInkedAt(200, {0}),
                0,
                "10",
                QStringLiteral("Scale 0 0 136 138"),
                {{1, 0, QStringLiteral("A")}},
                {{0, 137, QStringLiteral("AB")}}},
        // 135 data records and the one past the end: the caption at row 137 ends exactly on
        // the bottom edge and stays.
        FitCase{"captionTouchingTheBottomStays",
                Kind::SingleSheet,
                "a.dov",
                16,
                recordsInkedAt(135, {134}),
                0,
                "10",
                QStringLiteral("Scale 0 0 136 138"),
                {{1, 134, QStringLiteral("A")}},
                {{0, 137, QStringLiteral("AB")}}},
        // A caption 10 units high has 2 below the last inked row, 136: the page grows to
        // E = 144, and the caption stands right below the ink, ending on the bottom edge.
        FitCase{"tallCaptionGrowsThePage",
                Kind::SingleSheet,
                "a.dov",
                16,
                recordsInkedAt(136, {135}),
                0,
                "100",
                QStringLiteral("Scale 0 0 144 146"),
                {{1, 135, QStringLiteral("A")}},
                {{0, 136, QStringLiteral("AB")}}},
        // W = H = 136, 200 records: the upper captions at row 202 would stand in the copies
        // below (from 136 on), the lower ones at 338 below the sheet (274). Each moves up to
        // end at its quarter's bottom.
        FitCase{"postcardCaptionsStayInTheirQuarter",
                Kind::FourPostcards,
                "a.dov",
                16,
                recordsInkedAt(200, {0}),
                0,
                "7",
                QStringLiteral("Scale 0 0 272 274"),
                {{1, 0, QStringLiteral("A")}, {137, 136, QStringLiteral("A")}},
                {{1, 135, QStringLiteral("AB")},
                 {136, 135, QStringLiteral("AB")},
                 {0, 273, QStringLiteral("AB")},
                 {136, 273, QStringLiteral("AB")}}},
        // Nothing inked needs no room: the header's width stays, and so does the caption.
        FitCase{"blankPictureKeepsItsPage",
                Kind::SingleSheet,
                "a.dov",
                0,
                GraphicBytes::data(16, {}),
                0,
                "10",
                QStringLiteral("Scale 0 0 8 10"),
                {},
                {{0, 3, QStringLiteral("AB")}}}));

TEST(PictureExtentMeasure, aCancelledMeasureEndsThePrintBeforeItBegins) {
    // Ink only at the start: looking from the end, the measure reports once it has looked
    // through kProgressRecords records of zeros, long before the walk reads any.
    const std::int64_t records = 2 * PictureExtent::kProgressRecords + 10;
    Selection selection(QStringLiteral("a.dov"),
                        graphic(16, GraphicBytes::data(records * 16, {{0, 0x80}})));
    RecordingPrinterSurface printer;
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    const auto result = print(Kind::SingleSheet, request(QStringLiteral("A")), selection, printer,
                              [&](std::int64_t done, std::int64_t total) {
                                  reports.emplace_back(done, total);
                                  return false;
                              });
    EXPECT_TRUE(endedAs(result, Status::Discarded));
    EXPECT_EQ(printer.calls(), Calls{QStringLiteral("KillDoc")});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_GE(reports[0].first, PictureExtent::kProgressRecords);
    EXPECT_LE(reports[0].first, records + 1);
    EXPECT_EQ(reports[0].second, records + 1);
}

TEST(PrintFourPostcards, setsCurrentYInEveryCellAndNeverPerRow) {
    Selection selection(QStringLiteral("a.sty"), graphic(3, GraphicBytes::data(16, {})));
    RecordingPrinterSurface printer;
    EXPECT_TRUE(
        endedAs(print(Kind::FourPostcards, request(QStringLiteral("X")), selection, printer),
                Status::Printed));
    // The flowing walk's start at row 0, two records of 128 cells that set CurrentY twice
    // each, then the two caption lines; nothing at the row changes.
    const Calls y = callsNamed(printer.calls(), QStringLiteral("CurrentY "));
    ASSERT_EQ(y.size(), 1u + 2u * 128u * 2u + 2u);
    EXPECT_EQ(printer.calls()[5], call("CurrentY", 0));
    EXPECT_EQ(printer.calls()[6], call("CurrentY", 0));
    EXPECT_EQ(printer.calls()[7], call("CurrentX", 1));
    EXPECT_EQ(y[2], call("CurrentY", 32));
    // Byte 4 (dot 25) begins row 1.
    EXPECT_EQ(y[1 + 2 * 24], call("CurrentY", 1));
    EXPECT_EQ(y[1 + 2 * 24 + 1], call("CurrentY", 33));
    EXPECT_EQ(y[1 + 2 * 24 - 2], call("CurrentY", 0));
}

// ---------------------------------------------------------------------------------------------
// The font as the panel gives it.

struct FontCase {
    const char* name;
    QString sizeText;
    QString styleText;
    QString gridSize;
    bool italic;
    bool bold;
    QString captionSize;
};

class PrintFontCalls : public testing::TestWithParam<FontCase> {};

TEST_P(PrintFontCalls, setsTheFontInOrderAndCaptionsThreePointsLarger) {
    const FontCase& c = GetParam();
    Selection selection(QStringLiteral("a.dov"), graphic(16, GraphicBytes::data(16, {})));
    RecordingPrinterSurface single;
    EXPECT_TRUE(
        endedAs(print(Kind::SingleSheet, request(QStringLiteral("A"), c.sizeText, c.styleText),
                      selection, single),
                Status::Printed));
    const Calls expected = setup(c.gridSize, c.italic, c.bold, 136);
    ASSERT_GE(single.calls().size(), expected.size());
    EXPECT_EQ(Calls(single.calls().begin(), single.calls().begin() + 5), expected);
    EXPECT_EQ(callsNamed(single.calls(), QStringLiteral("FontSize ")),
              Calls{QStringLiteral("FontSize ") + c.gridSize});

    RecordingPrinterSurface four;
    EXPECT_TRUE(
        endedAs(print(Kind::FourPostcards, request(QStringLiteral("A"), c.sizeText, c.styleText),
                      selection, four),
                Status::Printed));
    EXPECT_EQ(callsNamed(four.calls(), QStringLiteral("FontSize ")),
              (Calls{QStringLiteral("FontSize ") + c.gridSize,
                     QStringLiteral("FontSize ") + c.captionSize}));
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, PrintFontCalls,
    testing::Values(
        FontCase{"normal", "10", "normal", "10", false, false, "13"},
        FontCase{"decimalComma", "6,5", "normal", "6.5", false, false, "9.5"},
        FontCase{"decimalCommaBold", "7,5", "fett", "7.5", false, true, "10.5"},
        FontCase{"blanksIgnoredItalic", " 1 2", "kursiv", "12", true, false, "15"},
        FontCase{"decimalPointBoldItalic", "6.5", "fett+kursiv", "6.5", true, true, "9.5"},
        FontCase{"exponent", "1e1", "normal", "10", false, false, "13"},
        FontCase{"capitalFettIsNothing", "10", "Fett", "10", false, false, "13"},
        FontCase{"capitalKursivIsNothing", "10", "Kursiv", "10", false, false, "13"},
        FontCase{"blankInsteadOfPlusIsNothing", "10", "fett kursiv", "10", false, false, "13"},
        FontCase{"emptyStyleIsNothing", "10", "", "10", false, false, "13"}));

// ---------------------------------------------------------------------------------------------
// Prints that cannot be made, and those right at the limits.

enum class Target { File, MissingFile, Folder, NoSelection, UnreadableFile };

/// A print that reaches the printer and ends as Printed.
constexpr std::optional<ProblemKind> kPrinted = std::nullopt;

struct OutcomeCase {
    const char* name;
    Target target;
    QString rawText;
    QString sizeText;
    /// Why the print stops before its document ends; kPrinted where it does not.
    std::optional<ProblemKind> problem;
    /// The whole call list where it is short enough to state.
    std::optional<Calls> calls;
    /// Texts the problem's message must contain; "%path" stands for the selected path.
    std::vector<QString> messageParts;
    /// For a problem with the file: what failed.
    std::optional<FileError::Kind> fileError = std::nullopt;
};

class PrintOutcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(PrintOutcome, endsAsExpected) {
    const OutcomeCase& c = GetParam();
    Selection selection(QStringLiteral("a.dov"), graphic(16, GraphicBytes::data(16, {{0, 0xFF}})));
    PictureFile& file = selection.picture.file;
    switch (c.target) {
        case Target::File:
            break;
        case Target::MissingFile:
            file = PictureFile::fromPath(selection.folder.filePath(QStringLiteral("fehlt.dov")));
            break;
        case Target::Folder:
            file = PictureFile::fromPath(selection.folder.path());
            break;
        case Target::NoSelection:
            file = PictureFile{};
            break;
        case Target::UnreadableFile:
            // A regular file whose first read fails: nothing is mapped at address 0.
            if (!QFile::exists(QStringLiteral("/proc/self/mem"))) {
                GTEST_SKIP() << "no /proc";
            }
            file = PictureFile::fromPath(QStringLiteral("/proc/self/mem"));
            break;
    }
    RecordingPrinterSurface printer;
    const auto result =
        print(Kind::SingleSheet, request(c.rawText, c.sizeText), selection, printer);
    if (c.calls) {
        EXPECT_EQ(printer.calls(), *c.calls);
    }
    if (!c.problem) {
        EXPECT_TRUE(endedAs(result, Status::Printed));
        EXPECT_EQ(printer.calls().back(), QStringLiteral("EndDoc"));
        return;
    }
    ASSERT_FALSE(result) << "status " << static_cast<int>(result.value().status);
    EXPECT_EQ(result.error().kind, *c.problem);
    if (c.fileError) {
        EXPECT_EQ(result.error().file.kind, *c.fileError);
    }
    const QString message = PrintMessages::message(result.error(), file.selectedPath);
    for (QString part : c.messageParts) {
        part.replace(QStringLiteral("%path"), file.selectedPath);
        EXPECT_TRUE(message.contains(part)) << message.toStdString();
    }
}

QString repeated(const QString& letter, int count) {
    return letter.repeated(count);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, PrintOutcome,
    testing::Values(
        OutcomeCase{"longestTextFits",
                    Target::File,
                    repeated("x", 32767),
                    "10",
                    kPrinted,
                    std::nullopt,
                    {}},
        OutcomeCase{"textTooLong",
                    Target::File,
                    repeated("x", 32768),
                    "10",
                    ProblemKind::TextTooLong,
                    Calls{},
                    {"32768", "32767"}},
        // 32766 letters and a blank make "#", 32766 letters and "#": 32768.
        OutcomeCase{"blanksCountAsHashes",
                    Target::File,
                    repeated("x", 32766) + " ",
                    "10",
                    ProblemKind::TextTooLong,
                    Calls{},
                    {"32768"}},
        OutcomeCase{"lettersOutsideTheBmpCountOnce",
                    Target::File,
                    repeated(kGrinning, 32767),
                    "10",
                    kPrinted,
                    std::nullopt,
                    {}},
        OutcomeCase{
            "sizeZero", Target::File, "A", "0", ProblemKind::SizeNotPositive, Calls{}, {"„0“"}},
        OutcomeCase{"sizeWithoutNumber",
                    Target::File,
                    "A",
                    "abc",
                    ProblemKind::SizeNotPositive,
                    Calls{},
                    {"„abc“"}},
        OutcomeCase{"sizeNegative",
                    Target::File,
                    "A",
                    "-3",
                    ProblemKind::SizeNotPositive,
                    Calls{},
                    {"„-3“"}},
        OutcomeCase{"sizeBeyondDouble",
                    Target::File,
                    "A",
                    "1e999",
                    ProblemKind::SizeTooLarge,
                    Calls{},
                    {"„1e999“"}},
        OutcomeCase{"sizeTooLarge",
                    Target::File,
                    "A",
                    "5000",
                    ProblemKind::SizeTooLarge,
                    Calls{},
                    {"„5000“"}},
        OutcomeCase{"missingFile",
                    Target::MissingFile,
                    "A",
                    "10",
                    ProblemKind::File,
                    Calls{"KillDoc"},
                    {"„%path“", "nicht vorhanden"},
                    FileError::Kind::OpenFailed},
        OutcomeCase{"folder",
                    Target::Folder,
                    "A",
                    "10",
                    ProblemKind::File,
                    Calls{"KillDoc"},
                    {"„%path“", "Ordner"},
                    FileError::Kind::NotRegularFile},
        OutcomeCase{"noSelection",
                    Target::NoSelection,
                    "A",
                    "10",
                    ProblemKind::NoPicture,
                    Calls{"KillDoc"},
                    {"keine Bilddatei"}},
        OutcomeCase{"unreadableFile",
                    Target::UnreadableFile,
                    "A",
                    "10",
                    ProblemKind::File,
                    Calls{"KillDoc"},
                    {"„%path“", "gelesen"},
                    FileError::Kind::ReadFailed}));

// ---------------------------------------------------------------------------------------------
// What a preview checks before it opens: what the print would refuse before drawing.

struct CheckCase {
    const char* name;
    QString rawText;
    QString sizeText;
    Target target;
    std::optional<ProblemKind> problem;
};

class PrintCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(PrintCheck, refusesWhatThePrintRefuses) {
    const CheckCase& c = GetParam();
    Selection selection(QStringLiteral("a.dov"), graphic(16, GraphicBytes::data(16, {{0, 0xFF}})));
    PictureFile file = selection.picture.file;
    if (c.target == Target::MissingFile) {
        file = PictureFile::fromPath(selection.folder.filePath(QStringLiteral("fehlt.dov")));
    } else if (c.target == Target::NoSelection) {
        file = PictureFile{};
    } else if (c.target == Target::Folder) {
        file = PictureFile::fromPath(selection.folder.path());
    }
    const auto problem = PrintCommand::check(request(c.rawText, c.sizeText), file);
    ASSERT_EQ(problem.has_value(), c.problem.has_value());
    // The print itself stops with the same problem and message.
    RecordingPrinterSurface printer;
    const auto printed = PrintCommand::run(Kind::SingleSheet, request(c.rawText, c.sizeText),
                                           {file, 6}, false, printer);
    if (!c.problem) {
        EXPECT_TRUE(endedAs(printed, Status::Printed));
        return;
    }
    EXPECT_EQ(problem->kind, *c.problem);
    ASSERT_FALSE(printed);
    EXPECT_EQ(PrintMessages::message(*problem, file.selectedPath),
              PrintMessages::message(printed.error(), file.selectedPath));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, PrintCheck,
    testing::Values(CheckCase{"printable", "A", "10", Target::File, std::nullopt},
                    CheckCase{"textTooLong", QString(32768, u'x'), "10", Target::File,
                              ProblemKind::TextTooLong},
                    CheckCase{"sizeZero", "A", "0", Target::File, ProblemKind::SizeNotPositive},
                    CheckCase{"sizeTooLarge", "A", "2000 %1", Target::File,
                              ProblemKind::SizeTooLarge},
                    CheckCase{"noPicture", "A", "10", Target::NoSelection, ProblemKind::NoPicture},
                    CheckCase{"missingFile", "A", "10", Target::MissingFile, ProblemKind::File},
                    CheckCase{"folder", "A", "10", Target::Folder, ProblemKind::File}));

TEST(PrintDocumentName, isThePicturePathAsItIs) {
    Selection selection(QStringLiteral("bild%1 (%2).dov"), graphic(16, GraphicBytes::data(16, {})));
    RecordingPrinterSurface printer;
    EXPECT_TRUE(endedAs(print(Kind::SingleSheet, request(QStringLiteral("%1")), selection, printer),
                        Status::Printed));
    EXPECT_EQ(printer.documentName(), selection.picture.file.selectedPath);
    EXPECT_TRUE(printer.documentName().endsWith(QStringLiteral("/bild%1 (%2).dov")));
    EXPECT_EQ(visibleTexts(printer.calls()).back().text, QStringLiteral("%1"));
}

// ---------------------------------------------------------------------------------------------
// Stopping early: a failing printer and a cancelled print.

/// How many files the process has open, by the lowest free descriptor.
int lowestFreeDescriptor() {
    const int fd = ::open("/dev/null", O_RDONLY);
    ::close(fd);
    return fd;
}

/// The calls of a single-sheet print of 10 empty records that fails at its first Print: the
/// first record is printed whole, then the walk stops before the second.
Calls firstRecordThenKillDoc() {
    Calls calls = setup(QStringLiteral("10"), false, false, 136);
    append(calls, singleRow(0, {}));
    calls.push_back(QStringLiteral("KillDoc"));
    return calls;
}

struct JamCase {
    const char* name;
    Kind kind;
    QByteArray bytes;
    std::int64_t imageExtent;
    /// The Print that fails, counted from 1, and the printer's own report.
    int failingPrint;
    QString printerMessage;
    /// What the user is told.
    QString shown;
    /// The Print calls made before the walk stopped; the caption is never among them.
    std::size_t prints;
    /// The whole call list where it is short enough to state.
    std::optional<Calls> calls;
};

class PrintJam : public testing::TestWithParam<JamCase> {};

TEST_P(PrintJam, stopsAtTheNextRecordAndDiscardsTheDocument) {
    const JamCase& c = GetParam();
    Selection selection(QStringLiteral("a.dov"), c.bytes, c.imageExtent);
    JammingPrinterSurface printer(c.failingPrint, c.printerMessage);
    const int freeBefore = lowestFreeDescriptor();
    const auto result = print(c.kind, request(QStringLiteral("A")), selection, printer);
    ASSERT_FALSE(result) << "status " << static_cast<int>(result.value().status);
    EXPECT_EQ(result.error().kind, ProblemKind::Printer);
    EXPECT_EQ(PrintMessages::message(result.error(), selection.picture.file.selectedPath), c.shown);
    EXPECT_EQ(printer.calls().back(), QStringLiteral("KillDoc"));
    EXPECT_EQ(callsNamed(printer.calls(), QStringLiteral("Print ")).size(), c.prints);
    EXPECT_EQ(callsNamed(printer.calls(), QStringLiteral("EndDoc")), Calls{});
    if (c.calls) {
        EXPECT_EQ(printer.calls(), *c.calls);
    }
    EXPECT_EQ(lowestFreeDescriptor(), freeBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, PrintJam,
    testing::Values(
        JamCase{"atTheFirstPrint", Kind::SingleSheet, graphic(16, GraphicBytes::data(10 * 16, {})),
                6, 1, QStringLiteral("Der Drucker nimmt nichts mehr an."),
                QStringLiteral("Der Drucker nimmt nichts mehr an."), 128, firstRecordThenKillDoc()},
        // E = 8 (rowBytes 0): the page ends after row 8, record 10; its last cell fails.
        JamCase{"inTheLastRecordOfThePage", Kind::SingleSheet,
                graphic(0, GraphicBytes::data(20 * 16, {})), 0, 9 * 128,
                QStringLiteral("Papierstau."), QStringLiteral("Papierstau."), 9 * 128,
                std::nullopt},
        // Each of the first record's cells is printed four times.
        JamCase{"withoutTextStillTellsTheUser", Kind::FourPostcards,
                graphic(16, GraphicBytes::data(4 * 16, {})), 6, 1, QString(),
                QStringLiteral("Der Drucker hat einen Fehler gemeldet."), 4 * 128, std::nullopt}));

struct ProgressCall {
    std::int64_t done;
    std::int64_t total;
    bool operator==(const ProgressCall&) const = default;
};

void PrintTo(const ProgressCall& p, std::ostream* out) {
    *out << p.done << "/" << p.total;
}

struct ProgressCase {
    const char* name;
    std::int64_t imageExtent;
    /// What the progress answers.
    bool goOn;
    std::vector<ProgressCall> reports;
    Status status;
    /// The number of CurrentY calls, the last of them, and the last call of all.
    std::size_t currentYCount;
    QString lastCurrentY;
    QString lastCall;
};

class PrintProgress : public testing::TestWithParam<ProgressCase> {};

// 600 data records and the one past the end.
TEST_P(PrintProgress, isToldOfTheWalkAndMayCancelIt) {
    const ProgressCase& c = GetParam();
    Selection selection(QStringLiteral("a.dov"), graphic(16, GraphicBytes::data(600 * 16, {})),
                        c.imageExtent);
    RecordingPrinterSurface printer;
    std::vector<ProgressCall> reports;
    const int freeBefore = lowestFreeDescriptor();
    const auto result = print(Kind::SingleSheet, request(QStringLiteral("A")), selection, printer,
                              [&](std::int64_t done, std::int64_t total) {
                                  reports.push_back({done, total});
                                  return c.goOn;
                              });
    EXPECT_TRUE(endedAs(result, c.status));
    EXPECT_EQ(reports, c.reports);
    const Calls y = callsNamed(printer.calls(), QStringLiteral("CurrentY "));
    EXPECT_EQ(y.size(), c.currentYCount);
    ASSERT_FALSE(y.empty());
    EXPECT_EQ(y.back(), c.lastCurrentY);
    EXPECT_EQ(printer.calls().back(), c.lastCall);
    EXPECT_EQ(callsNamed(printer.calls(), QStringLiteral("EndDoc")).size(),
              c.status == Status::Printed ? 1u : 0u);
    EXPECT_EQ(lowestFreeDescriptor(), freeBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, PrintProgress,
    testing::Values(
        // The page takes 1001 rows; the first report, after 256 records, cancels.
        ProgressCase{"cancelledDiscardsTheDocument",
                     1000,
                     false,
                     {{256, 601}},
                     Status::Discarded,
                     256,
                     call("CurrentY", 255),
                     QStringLiteral("KillDoc")},
        // The page (E = 400, 401 rows) ends the walk before the file does; the caption, below
        // the sheet at row 402, moves up to row 401.
        ProgressCase{"goesOnWhenAllowed",
                     400,
                     true,
                     {{256, 401}},
                     Status::Printed,
                     402,
                     call("CurrentY", 401),
                     QStringLiteral("EndDoc")}));

/// A recording printer whose printer dialog the user cancels.
class CancelledDialogPrinter : public RecordingPrinterSurface {
public:
    bool ShowPrinter() override {
        RecordingPrinterSurface::ShowPrinter();
        return false;
    }
};

struct DialogCancelCase {
    const char* name;
    Kind kind;
    int e;
};

class PrintCommandDialogCancel : public testing::TestWithParam<DialogCancelCase> {};

// "Abbrechen" in the printer dialog ends the print before anything is drawn: the document is
// discarded, nothing reaches the printer, and the outcome says so.
TEST_P(PrintCommandDialogCancel, endsThePrintBeforeAnythingIsDrawn) {
    const DialogCancelCase& c = GetParam();
    const Selection selection(QStringLiteral("bild.dov"),
                              graphic(16, GraphicBytes::data(16, {{0, 0x81}})));
    CancelledDialogPrinter printer;
    const PrintResult result =
        PrintCommand::run(c.kind, request(QStringLiteral("AB")), selection.picture, true, printer);
    ASSERT_TRUE(endedAs(result, Status::Discarded));
    EXPECT_EQ(PrintMessages::outcome(result.value()),
              QStringLiteral("Der Druck wurde abgebrochen."));
    Calls expected = setup(QStringLiteral("10"), false, false, c.e);
    expected.push_back(QStringLiteral("ShowPrinter"));
    expected.push_back(QStringLiteral("KillDoc"));
    EXPECT_EQ(printer.drawingCalls(), expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrintCommandDialogCancel,
                         testing::Values(DialogCancelCase{"singleSheet", Kind::SingleSheet, 136},
                                         DialogCancelCase{"fourPostcards", Kind::FourPostcards,
                                                          272}),
                         testcases::caseName);

/// A recording printer that asks the progress it was lent when its document ends.
class ProgressAskingPrinter : public RecordingPrinterSurface {
public:
    void setProgress(const Progress& progress) override {
        progress_ = progress;
        lent_.push_back(static_cast<bool>(progress));
    }
    Outcome EndDoc() override {
        RecordingPrinterSurface::EndDoc();
        askedAtEnd_ = static_cast<bool>(progress_);
        if (progress_ && !progress_(1, 1))
            return {Outcome::Status::Discarded, {}};
        return {};
    }
    /// Each setProgress: whether it lent a progress (true) or took it back.
    const std::vector<bool>& lent() const { return lent_; }
    bool askedAtEnd() const { return askedAtEnd_; }

private:
    Progress progress_;
    std::vector<bool> lent_;
    bool askedAtEnd_ = false;
};

// The print's progress covers the printer's own steps, EndDoc's too, and only while it runs.
TEST(PrintCommand, lendsItsProgressToThePrinterForAsLongAsThePrintRuns) {
    const Selection selection(QStringLiteral("bild.dov"),
                              graphic(16, GraphicBytes::data(16, {{0, 0x81}})));
    for (const bool cancel : {false, true}) {
        ProgressAskingPrinter printer;
        const PrintResult result =
            print(Kind::SingleSheet, request(QStringLiteral("AB")), selection, printer,
                  [cancel](std::int64_t, std::int64_t) { return !cancel; });
        EXPECT_TRUE(printer.askedAtEnd());
        EXPECT_EQ(printer.lent(), (std::vector<bool>{true, false}));
        EXPECT_TRUE(endedAs(result, cancel ? Status::Discarded : Status::Printed)) << cancel;
    }
}

}  // namespace
