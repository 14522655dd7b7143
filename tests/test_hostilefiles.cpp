// Files a user can click that are not what the viewer expects, and files that change between
// the preview and the print: every one ends in a German message or in a sound picture, never in
// a crash or a hang.

#include "preview/preview.h"
#include "printing/printcommand.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/hangguard.h"
#include "support/hostileentries.h"
#include "support/processprobe.h"
#include "support/recordingpicturesurface.h"
#include "support/recordingprintersurface.h"
#include "support/resulttexts.h"
#include "support/testtexts.h"

#include <QDataStream>
#include <QFile>

#include "support/printers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using testcases::PrintTo;
using testtexts::bytes;
using testtexts::infoLine;
using testtexts::text;
using testtexts::words;
using testtexts::zeroInfoLine;

using Dot = RecordingPictureSurface::Dot;
using Kind = PrintKind;

/// What the window holds from the file previewed before: a row estimate and a bit count that a
/// failing or inkless preview must leave as they are.
constexpr std::int64_t kEarlierExtent = 77;
constexpr std::int64_t kEarlierLastInkBit = 800;

PrintRequest panel() {
    return {QStringLiteral("Ab"), QStringLiteral("Arial"), QStringLiteral("10"),
            QStringLiteral("normal")};
}

/// The row estimate the window holds after a click: the result's, or where the preview brought
/// none, the one it held before.
std::int64_t heldExtent(const PreviewResult& result, std::int64_t before) {
    return result.imageExtent.value_or(before);
}

/// The print of what a click left in the window, without the printer dialog.
ResultTexts::PrintResult print(Kind kind, const PreviewResult& click, std::int64_t imageExtent,
                               PrinterSurface& printer) {
    return PrintCommand::run(kind, panel(), {click.picture, imageExtent}, false, printer);
}

/// The page extent E of a print whose single sheet has `singleSheet`: the postcards' page holds
/// two grids across.
int pageExtentOf(Kind kind, int singleSheet) {
    return kind == Kind::SingleSheet ? singleSheet : 2 * singleSheet;
}

/// The print reached the printer, named its document after the file, scaled the page to E and
/// ended the document.
void expectPrintedAt(const ResultTexts::PrintResult& printed,
                     const RecordingPrinterSurface& printer, const QString& path, int e) {
    ASSERT_TRUE(ResultTexts::printed(printed, path));
    EXPECT_EQ(printer.documentName(), path);
    const auto& calls = printer.calls();
    EXPECT_NE(
        std::find(calls.begin(), calls.end(), QStringLiteral("Scale 0 0 %1 %2").arg(e).arg(e + 2)),
        calls.end());
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), QStringLiteral("EndDoc"));
}

/// The print stopped on the file, with a message naming it and holding `parts`, and the printer
/// saw nothing but the discard.
void expectRefusedFile(const ResultTexts::PrintResult& printed,
                       const RecordingPrinterSurface& printer, const QString& path,
                       const QStringList& parts) {
    ASSERT_FALSE(printed);
    EXPECT_EQ(printed.error().kind, PrintProblem::Kind::File);
    EXPECT_TRUE(ResultTexts::mentions(ResultTexts::message(printed, path), path, parts));
    EXPECT_EQ(printer.calls(), std::vector<QString>{QStringLiteral("KillDoc")});
}

using Entry = HostileEntry::Kind;

struct HostileCase {
    const char* name;
    const char* fileName;
    Entry entry;
    /// What a regular file holds.
    QByteArray content;
    /// Words the preview's message must hold besides the file's path; empty: no message.
    QStringList previewMessage;
    /// The info line on Bild1; empty: nothing printed there.
    std::optional<QString> infoLine;
    std::optional<std::int64_t> imageExtent;
    std::int64_t lastInkBit;
    std::size_t dotCount;
    /// The first dot on Ausgabe where there is one.
    std::optional<Dot> firstDot;
    /// Both prints: Printed with this single-sheet extent E, or Failed with these words.
    std::optional<int> pageExtent;
    QStringList printMessage;
};

const QStringList kOpenFailure = words({"kann nicht geöffnet werden"});
const QStringList kNoRowBytes = words({"0 Bytes je Zeile"});

HostileCase refused(const char* name, const char* fileName, Entry entry, const char* reason) {
    const QStringList message = kOpenFailure + words({reason});
    return {name,           fileName,           entry, {}, message, std::nullopt,
            kEarlierExtent, kEarlierLastInkBit, 0,     {}, {},      message};
}

/// A header-only file with this title and stamp: the earlier bit count stays, rowBytes 16.
HostileCase titled(const char* name, const QByteArray& title, const QString& shownTitle) {
    return {name,
            "titel.dov",
            Entry::RegularFile,
            GraphicBytes::header(16, 'H', title, 0xAB, 0xFF, 0x00),
            {},
            infoLine(QStringLiteral("H"), shownTitle, QStringLiteral(":;.??.00.")),
            (kEarlierLastInkBit / 8 + 1) / 16,
            kEarlierLastInkBit,
            0,
            {},
            136,
            {}};
}

/// One inked dot at the start of the data in a RecordRows file with this orientation byte.
HostileCase oriented(const char* name, std::uint8_t orientation, const QString& shown,
                     Dot firstDot) {
    return {name,
            "lage.dov",
            Entry::RegularFile,
            GraphicBytes::header(16, static_cast<char>(orientation)) +
                GraphicBytes::data(16, {{0, 0x80}}),
            {},
            infoLine(shown, QStringLiteral("TITEL   "), QStringLiteral("12.07.98.")),
            0,
            0,
            2,
            firstDot,
            136,
            {}};
}

/// How a kind's row estimate takes a rowBytes of 0.
enum class ZeroRowBytes {
    /// The record-row rule divides by it: no estimate, the earlier extent stays.
    Fails,
    /// "kle" counts 128 dots a row and never reads rowBytes.
    Kle,
    /// FlowingRows divide by rowBytes + 1 and put every byte into one row.
    Flowing,
};

/// rowBytes 0 with ink in data byte 4 (bits 1 and 2): RecordRows cannot estimate and keep the
/// earlier extent, "kle" gets its own; FlowingRows put every byte into the row at offset 60.
/// The record-row prints take the page wide enough for a record's 128 columns (and its
/// one-based offset), whatever the estimate.
HostileCase noRowBytes(const char* name, const char* fileName, ZeroRowBytes rule) {
    const QByteArray content =
        GraphicBytes::header(0, 'H', "NULL") + GraphicBytes::data(16, {{3, 0xC0}});
    const QString line =
        infoLine(QStringLiteral("H"), QStringLiteral("NULL    "), QStringLiteral("12.07.98."));
    switch (rule) {
        case ZeroRowBytes::Flowing:
            return {name,
                    fileName,
                    Entry::RegularFile,
                    content,
                    {},
                    line,
                    (3 + 1) / 1 + 2,
                    24,
                    4,
                    Dot{300 + 15 + 120 * 4, 150 + 60},
                    8,
                    {}};
        case ZeroRowBytes::Kle:
            return {name,
                    fileName,
                    Entry::RegularFile,
                    content,
                    {},
                    line,
                    24 / 128,
                    24,
                    4,
                    Dot{300 + 15 + 120 * 4, 150 + 40},
                    129,
                    {}};
        case ZeroRowBytes::Fails:
            break;
    }
    return {name,
            fileName,
            Entry::RegularFile,
            content,
            kNoRowBytes,
            line,
            kEarlierExtent,
            24,
            4,
            Dot{300 + 15 + 120 * 4, 150 + 40},
            129,
            {}};
}

/// Longer than the 255 bytes a name may have.
const std::string kTooLongNameText = std::string(300, 'x') + ".dov";
const char* const kTooLongName = kTooLongNameText.c_str();

class HostileFile : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, previewAndBothPrintsEndSoundly) {
    const HostileCase& c = GetParam();
    if (!HostileEntry::available(c.entry)) {
        GTEST_SKIP() << "no target for " << HostileEntry::name(c.entry);
    }
    FixtureFolder folder;
    const QString path = folder.filePath(QString::fromUtf8(c.fileName));
    ASSERT_TRUE(HostileEntry::make(c.entry, path, c.content));
    const HangGuard guard;

    RecordingPictureSurface ausgabe;
    RecordingPictureSurface bild1;
    const PreviewResult click = Preview::run({folder.path(), QString::fromUtf8(c.fileName), {}, {}},
                                             kEarlierLastInkBit, ausgabe, bild1);

    EXPECT_EQ(click.picture.selectedPath, path);
    if (c.previewMessage.isEmpty()) {
        EXPECT_TRUE(ResultTexts::completed(click));
    } else {
        ASSERT_TRUE(click.problem.has_value());
        EXPECT_TRUE(ResultTexts::mentions(ResultTexts::message(click), path, c.previewMessage));
    }
    if (c.infoLine) {
        ASSERT_EQ(bild1.lines().size(), 1u);
        EXPECT_EQ(bild1.lines().front(), *c.infoLine);
    } else {
        EXPECT_TRUE(bild1.calls().empty());
        EXPECT_TRUE(ausgabe.calls().empty());
    }
    // An extent comes with every preview that gets that far, and with no other.
    EXPECT_EQ(click.imageExtent.has_value(), !click.problem.has_value());
    const std::int64_t extent = heldExtent(click, kEarlierExtent);
    EXPECT_EQ(extent, c.imageExtent);
    EXPECT_EQ(click.lastInkBit, c.lastInkBit);
    EXPECT_EQ(ausgabe.dots().size(), c.dotCount);
    if (c.firstDot) {
        ASSERT_FALSE(ausgabe.dots().empty());
        EXPECT_EQ(ausgabe.dots().front(), *c.firstDot);
    }

    for (const Kind kind : {Kind::SingleSheet, Kind::FourPostcards}) {
        SCOPED_TRACE(kind == Kind::SingleSheet ? "single sheet" : "four postcards");
        RecordingPrinterSurface printer;
        const auto printed = print(kind, click, extent, printer);
        if (c.pageExtent) {
            expectPrintedAt(printed, printer, path, pageExtentOf(kind, *c.pageExtent));
        } else {
            expectRefusedFile(printed, printer, path, c.printMessage);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileFile,
    testing::Values(
        refused("folder", "ordner.dov", Entry::Folder, "Ordner"),
        refused("fifoWithoutWriter", "pipe.dov", Entry::Fifo, "benannte Pipe"),
        refused("socket", "socket.dov", Entry::Socket, "Socket"),
        refused("symlinkLoop", "schleife.dov", Entry::SymlinkLoop, "symbolische Verknüpfungen"),
        refused("missing", "fehlt.dov", Entry::Absent, "nicht vorhanden"),
        refused("nameTooLong", kTooLongName, Entry::Absent, "zu lang"),
        refused("danglingSymlink", "verwaist.dov", Entry::DanglingSymlink, "nicht vorhanden"),
        refused("symlinkToFifo", "umweg.dov", Entry::SymlinkToFifo, "benannte Pipe"),
        // A regular file to fstat whose first read fails: the process's own memory at address 0.
        HostileCase{"readFailure",
                    "speicher.dov",
                    Entry::SymlinkToProcessMemory,
                    {},
                    words({"kann nicht gelesen werden", "Ein-/Ausgabefehler"}),
                    std::nullopt,
                    kEarlierExtent,
                    kEarlierLastInkBit,
                    0,
                    {},
                    std::nullopt,
                    words({"kann nicht gelesen werden", "Ein-/Ausgabefehler"})},
        // Endless if it were read: the refusal comes before the first byte.
        refused("symlinkToDevZero", "nullen.dov", Entry::SymlinkToDevZero, "Gerätedatei"),
        // An empty header reads as rowBytes 0: the record-row estimate cannot be made, the
        // print still scales from the earlier extent and prints the caption alone.
        HostileCase{"empty",
                    "leer.dov",
                    Entry::RegularFile,
                    {},
                    kNoRowBytes,
                    zeroInfoLine(),
                    kEarlierExtent,
                    kEarlierLastInkBit,
                    0,
                    {},
                    kEarlierExtent,
                    {}},
        HostileCase{"oneByte",
                    "eins.sty",
                    Entry::RegularFile,
                    bytes({5}),
                    {},
                    zeroInfoLine(),
                    (kEarlierLastInkBit / 8 + 1) / 6 + 2,
                    kEarlierLastInkBit,
                    0,
                    {},
                    48,
                    {}},
        HostileCase{
            "fifteenBytes",
            "fuenfzehn.dov",
            Entry::RegularFile,
            GraphicBytes::header(16, 'H', "ABCDEFGH").left(15),
            {},
            infoLine(QStringLiteral("H"), QStringLiteral("ABCDEFGH"), QStringLiteral("12.07.00.")),
            (kEarlierLastInkBit / 8 + 1) / 16,
            kEarlierLastInkBit,
            0,
            {},
            136,
            {}},
        HostileCase{
            "sixteenBytesKle",
            "sechzehn.kle",
            Entry::RegularFile,
            GraphicBytes::header(10, 'H', "KLEIN"),
            {},
            infoLine(QStringLiteral("H"), QStringLiteral("KLEIN   "), QStringLiteral("12.07.98.")),
            kEarlierLastInkBit / 128,
            kEarlierLastInkBit,
            0,
            {},
            88,
            {}},
        HostileCase{
            "seventeenBytesKif",
            "siebzehn.kif",
            Entry::RegularFile,
            GraphicBytes::header(2, 'H', "FLIESS") + bytes({0x80}),
            {},
            infoLine(QStringLiteral("H"), QStringLiteral("FLIESS  "), QStringLiteral("12.07.98.")),
            1 / 3 + 2,
            0,
            2,
            Dot{300 + 15 + 120, 150 + 40},
            24,
            {}},
        // Records 2 (whole) and 3 (8 bytes); the last of them inks its last dot.
        HostileCase{
            "fortyBytes",
            "vierzig.arb",
            Entry::RegularFile,
            GraphicBytes::header(4, 'h', "VIERZIG") + GraphicBytes::data(24, {{23, 0x01}}),
            {},
            infoLine(QStringLiteral("h"), QStringLiteral("VIERZIG "), QStringLiteral("12.07.98.")),
            (23 + 1) / 4,
            23 * 8,
            2,
            Dot{407 + 60, 2200 - (15 * 8 + 120 * 8)},
            // W = 40, but a record row's inked cells reach column 129.
            129,
            {}},
        noRowBytes("rowBytesZeroDov", "null.dov", ZeroRowBytes::Fails),
        noRowBytes("rowBytesZeroArb", "null.arb", ZeroRowBytes::Fails),
        noRowBytes("rowBytesZeroKle", "null.kle", ZeroRowBytes::Kle),
        noRowBytes("rowBytesZeroSty", "null.sty", ZeroRowBytes::Flowing),
        noRowBytes("rowBytesZeroKif", "null.kif", ZeroRowBytes::Flowing),
        oriented("orientationH", 'H', QStringLiteral("H"), Dot{300 + 135, 150 + 40}),
        oriented("orientationLowerH", 'h', QStringLiteral("h"), Dot{407 + 40, 2200 - 135}),
        // A control character shows as a blank.
        oriented("orientationZero", 0, QStringLiteral(" "), Dot{407 + 40, 2200 - 135}),
        oriented("orientationFF", 0xFF, QString(QChar(0x00FF)), Dot{407 + 40, 2200 - 135}),
        titled("titleControls", bytes({0x01, 0x09, 0x0A, 0x0D, 0x1B, 0x7F, 0x00, 0x80}),
               text({0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x007F, 0x0020, 0x20AC})),
        // Every byte from 0x80 to 0x9F, where the code page differs from Latin-1. The five it
        // leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) show as the C1 controls of their
        // value, as Windows converts them.
        titled("title80to87", bytes({0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87}),
               text({0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021})),
        titled("title88to8F", bytes({0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F}),
               text({0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F})),
        titled("title90to97", bytes({0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97}),
               text({0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014})),
        titled("title98to9F", bytes({0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F}),
               text({0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178})),
        titled("titleLatin1Letters", bytes({0xA0, 0xC4, 0xD6, 0xDC, 0xDF, 0xE4, 0xF6, 0xFF}),
               text({0x00A0, 0x00C4, 0x00D6, 0x00DC, 0x00DF, 0x00E4, 0x00F6, 0x00FF}))),
    testcases::caseName);

// The print reads the file as it is when the print runs: the preview's row estimate only
// scales the page. A file that is gone or no longer a file is reported; one that shrank or grew
// prints what it holds now.
using Change = HostileEntry::Change;

struct MovingCase {
    const char* name;
    Change change;
    /// Failed with these words, or (when empty) Printed as below.
    QStringList failure;
    int pageExtent;
    /// The row the captions start in (row after the grid's last + 1).
    int captionRow;
    /// Cells that print a letter of the pattern in the single sheet (four times that on the
    /// postcards).
    int letterCells;
};

constexpr char kMovingName[] = "bewegt.dov";

/// Three data records; record 4 (data byte 40) is 0xFF: lastInkBit 320, imageExtent 2.
QByteArray movingContent() {
    return GraphicBytes::header(16, 'H', "BEWEGT") + GraphicBytes::data(48, {{40, 0xFF}});
}

/// The row given by the CurrentY before the first caption.
std::optional<int> captionRow(const std::vector<QString>& calls, const QString& caption) {
    const auto first =
        std::find(calls.begin(), calls.end(), QStringLiteral("Print \"%1\"").arg(caption));
    for (auto it = std::make_reverse_iterator(first); it != calls.rend(); ++it) {
        if (it->startsWith(u"CurrentY ")) {
            return it->mid(9).toInt();
        }
    }
    return std::nullopt;
}

int letterCount(const std::vector<QString>& calls) {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const QString& call) {
        return call == u"Print \"A\"" || call == u"Print \"b\"";
    }));
}

class MovingFile : public testing::TestWithParam<MovingCase> {};

TEST_P(MovingFile, printReadsTheFileAsItIsNow) {
    const MovingCase& c = GetParam();
    for (const Kind kind : {Kind::SingleSheet, Kind::FourPostcards}) {
        SCOPED_TRACE(kind == Kind::SingleSheet ? "single sheet" : "four postcards");
        FixtureFolder folder;
        const QString path = folder.write(QString::fromLatin1(kMovingName), movingContent());
        RecordingPictureSurface ausgabe;
        RecordingPictureSurface bild1;
        const PreviewResult click = Preview::run(
            {folder.path(), QString::fromLatin1(kMovingName), {}, {}}, 0, ausgabe, bild1);
        ASSERT_TRUE(ResultTexts::completed(click));
        ASSERT_EQ(click.imageExtent, 2);
        HostileEntry::change(c.change, QFile::encodeName(path));
        const HangGuard guard;

        RecordingPrinterSurface printer;
        const auto printed = print(kind, click, *click.imageExtent, printer);
        if (!c.failure.isEmpty()) {
            expectRefusedFile(printed, printer, path, c.failure);
            continue;
        }
        expectPrintedAt(printed, printer, path, pageExtentOf(kind, c.pageExtent));
        const int copies = kind == Kind::SingleSheet ? 1 : 4;
        EXPECT_EQ(captionRow(printer.calls(), panel().rawText), c.captionRow);
        EXPECT_EQ(letterCount(printer.calls()), copies * c.letterCells);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MovingFile,
    testing::Values(
        // Records 2 to 4 and the one past the end: rows 0 to 3.
        MovingCase{"unchanged", Change::None, {}, 136, 5, 8},
        MovingCase{"deleted", Change::Deleted, words({"nicht vorhanden"}), 0, 0, 0},
        MovingCase{"replacedByFolder", Change::ReplacedByFolder, words({"Ordner"}), 0, 0, 0},
        MovingCase{"replacedByFifo", Change::ReplacedByFifo, words({"benannte Pipe"}), 0, 0, 0},
        // An empty header gives rowBytes 0: the page is 8 wide, and no data record is read.
        MovingCase{"truncatedToNothing", Change::TruncatedToNothing, {}, 8, 1, 0},
        MovingCase{"truncatedToHeader", Change::TruncatedToHeader, {}, 136, 2, 0},
        MovingCase{"truncatedInsideData", Change::TruncatedInsideData, {}, 136, 2, 0},
        // Records 2 to 11 and the one past the end: rows 0 to 10.
        MovingCase{"grown", Change::Grown, {}, 136, 12, 9},
        // rowBytes 0 now: W is 8, but the inked record row takes the page to 129 wide.
        MovingCase{"headerRewritten", Change::HeaderRewritten, {}, 129, 5, 8}),
    testcases::caseName);

/// What the preview and the print report, passed from a child process as text.
QByteArray previewAndPrintReport(const FixtureFolder& folder, const QString& name) {
    RecordingPictureSurface ausgabe;
    RecordingPictureSurface bild1;
    const PreviewResult click = Preview::run({folder.path(), name, {}, {}}, 0, ausgabe, bild1);
    RecordingPrinterSurface printer;
    const auto printed = print(Kind::SingleSheet, click, click.imageExtent.value_or(0), printer);
    QByteArray report;
    QDataStream out(&report, QIODevice::WriteOnly);
    out << click.problem.has_value() << ResultTexts::message(click) << !printed
        << (printed ? -1 : static_cast<int>(printed.error().kind))
        << ResultTexts::message(printed, click.picture.selectedPath)
        << static_cast<qint64>(bild1.calls().size());
    return report;
}

TEST(UnreadableFile, isReportedInGermanByPreviewAndPrint) {
    FixtureFolder folder;
    const QString name = QStringLiteral("gesperrt.dov");
    const QString path =
        folder.write(name, GraphicBytes::header(16) + GraphicBytes::data(16, {{0, 0xFF}}));
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::chmod(native.constData(), 0), 0);
    // The folder itself must be open to the other user, so that only the file refuses.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);

    ProcessProbe::ChildResult result;
    if (::geteuid() == 0) {
        constexpr uid_t kNobody = 65534;
        result =
            ProcessProbe::runInChild([&] { return previewAndPrintReport(folder, name); }, kNobody);
        if (!result.ran) {
            GTEST_SKIP() << "cannot run as an unprivileged user: " << result.problem.toStdString();
        }
    } else {
        result.ran = true;
        result.output = previewAndPrintReport(folder, name);
    }

    QDataStream in(result.output);
    bool hasMessage = false;
    QString previewMessage;
    bool printStopped = false;
    int printProblem = -1;
    QString printMessage;
    qint64 infoCalls = -1;
    in >> hasMessage >> previewMessage >> printStopped >> printProblem >> printMessage >> infoCalls;
    ASSERT_EQ(in.status(), QDataStream::Ok);
    const QString expected = QStringLiteral(
                                 "Die Datei „%1“ kann nicht geöffnet werden. Es fehlt "
                                 "die Berechtigung, die Datei zu lesen.")
                                 .arg(path);
    EXPECT_TRUE(hasMessage);
    EXPECT_EQ(previewMessage, expected);
    EXPECT_EQ(infoCalls, 0);
    EXPECT_TRUE(printStopped);
    EXPECT_EQ(printProblem, static_cast<int>(PrintProblem::Kind::File));
    EXPECT_EQ(printMessage, expected);
}

TEST(NonUtf8Name, isOpenedByItsBytesInPreviewAndPrints) {
    FixtureFolder folder;
    // Latin-1 "ä" and a lone continuation byte: no valid UTF-8.
    const QByteArray nativeName("b\xE4ld\x80.dov");
    const QByteArray nativeFolder = QFile::encodeName(folder.path());
    const QByteArray nativePath = nativeFolder + '/' + nativeName;
    folder.writeNative(nativeName, GraphicBytes::header(16) + GraphicBytes::data(16, {{0, 0x80}}));
    // A decoy under the name the text form encodes back to: reading it would ink eight dots.
    const QString shownName = QFile::decodeName(nativeName);
    ASSERT_NE(QFile::encodeName(shownName), nativeName);
    folder.write(shownName, GraphicBytes::header(16) + GraphicBytes::data(16, {{0, 0xFF}}));

    RecordingPictureSurface ausgabe;
    RecordingPictureSurface bild1;
    const PreviewRequest request{folder.path(), shownName, nativeFolder, nativeName};
    const PreviewResult click = Preview::run(request, 0, ausgabe, bild1);
    ASSERT_TRUE(ResultTexts::completed(click));
    EXPECT_EQ(click.picture.nativePath, nativePath);
    EXPECT_TRUE(click.picture.selectedPath.endsWith(shownName));
    EXPECT_EQ(ausgabe.dots().size(), 2u);

    for (const Kind kind : {Kind::SingleSheet, Kind::FourPostcards}) {
        RecordingPrinterSurface printer;
        const auto printed = print(kind, click, click.imageExtent.value_or(0), printer);
        EXPECT_TRUE(ResultTexts::printed(printed, click.picture.selectedPath));
        // One inked dot, not the decoy's eight.
        EXPECT_EQ(letterCount(printer.calls()), kind == Kind::SingleSheet ? 1 : 4);
    }
}

// A 4 GiB file that is almost all holes: the preview walks every record, so it must end with
// the bit count of the byte near the end, while its memory stays at one read block.
TEST(HugeSparseFile, previewCountsToTheEndWithFlatMemory) {
    FixtureFolder folder;
    const QString name = QStringLiteral("riesig.dov");
    constexpr std::int64_t kDataBytes = std::int64_t{1} << 32;
    constexpr std::int64_t kLastInked = kDataBytes - 3;
    if (folder
            .writeSparse(name, 16 + kDataBytes, GraphicBytes::header(16),
                         {{5, 0x80}, {100, 0x0F}, {kLastInked, 0x80}})
            .isEmpty()) {
        GTEST_SKIP() << "the file system cannot hold a 4 GiB sparse file";
    }

    // In a child of its own, so that the peak measured is the preview's and nothing else's.
    const auto result = ProcessProbe::runInChild([&] {
        const bool fresh = ProcessProbe::resetPeakResident();
        const auto before = ProcessProbe::peakResidentKiB();
        RecordingPictureSurface ausgabe;
        RecordingPictureSurface bild1;
        const PreviewResult click = Preview::run({folder.path(), name, {}, {}}, 0, ausgabe, bild1);
        const auto after = ProcessProbe::peakResidentKiB();
        QByteArray report;
        QDataStream out(&report, QIODevice::WriteOnly);
        out << fresh << ResultTexts::message(click) << static_cast<qint64>(click.lastInkBit)
            << static_cast<qint64>(click.imageExtent.value_or(0))
            << static_cast<qint64>(ausgabe.dots().size())
            << static_cast<qint64>(before.value_or(-1)) << static_cast<qint64>(after.value_or(-1));
        return report;
    });
    ASSERT_TRUE(result.ran) << result.problem.toStdString();

    QDataStream in(result.output);
    bool fresh = false;
    QString message;
    qint64 lastInkBit = 0, imageExtent = 0, dots = 0, before = 0, after = 0;
    in >> fresh >> message >> lastInkBit >> imageExtent >> dots >> before >> after;
    ASSERT_EQ(in.status(), QDataStream::Ok);
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    EXPECT_EQ(lastInkBit, 8 * kLastInked);
    EXPECT_EQ(imageExtent, (kLastInked + 1) / 16);
    // 0x80, 0x0F and 0x80: six inked bits, two dots each.
    EXPECT_EQ(dots, 12);
    if (before < 0 || after < 0) {
        GTEST_SKIP() << "no /proc/self/status to measure memory";
    }
    RecordProperty("peakGrowthKiB", static_cast<int>(after - before));
    constexpr qint64 kAllowedGrowthKiB = 64 * 1024;
    EXPECT_LT(after - before, kAllowedGrowthKiB)
        << "peak before " << before << " KiB, after " << after << " KiB"
        << (fresh ? "" : " (peak could not be reset)");
}

}  // namespace
