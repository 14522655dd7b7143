// The viewer only reads: after a preview or a print, on success and on every failure, the data
// files and their folder are as they were, no descriptor is left open, and a discarded document
// leaves the printer ready for the next one.

#include "oracle/opendescriptors.h"
#include "preview/preview.h"
#include "printing/printcommand.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/foldersnapshot.h"
#include "support/graphicbytes.h"
#include "support/hostileentries.h"
#include "support/jammingprintersurface.h"
#include "support/processprobe.h"
#include "support/recordingpicturesurface.h"
#include "support/recordingprintersurface.h"
#include "support/resulttexts.h"

#include <QDir>
#include <QFile>

#include "support/printers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using testcases::PrintTo;

using Kind = PrintKind;
using Status = PrinterSurface::Outcome::Status;

PrintRequest panel() {
    return {QStringLiteral("Ab Cd"), QStringLiteral("Arial"), QStringLiteral("10"),
            QStringLiteral("fett")};
}

/// How a print ended: with an outcome from the printer, or stopped by a problem before it.
enum class PrintEnd { Printed, Discarded, FileProblem, PrinterProblem };

void expectEnd(const ResultTexts::PrintResult& result, PrintEnd end, const QString& selectedPath) {
    const std::string message = ResultTexts::message(result, selectedPath).toStdString();
    switch (end) {
        case PrintEnd::Printed:
        case PrintEnd::Discarded:
            ASSERT_TRUE(result) << message;
            EXPECT_EQ(result.value().status,
                      end == PrintEnd::Printed ? Status::Printed : Status::Discarded)
                << message;
            return;
        case PrintEnd::FileProblem:
        case PrintEnd::PrinterProblem:
            ASSERT_FALSE(result) << "status " << static_cast<int>(result.value().status);
            EXPECT_EQ(result.error().kind, end == PrintEnd::FileProblem
                                               ? PrintProblem::Kind::File
                                               : PrintProblem::Kind::Printer)
                << message;
            return;
    }
}

/// The print of what a click left in the window, without the printer dialog.
ResultTexts::PrintResult print(Kind kind, const PreviewResult& click, PrinterSurface& printer,
                               const Progress& progress = {}) {
    return PrintCommand::run(kind, panel(), {click.picture, click.imageExtent.value_or(0)}, false,
                             printer, progress);
}

// ---------------------------------------------------------------------------------------------
// Every handler on success and on each failure.

enum class Handler { Preview, SingleSheet, FourPostcards };

using Entry = HostileEntry::Kind;

/// What goes wrong while a print runs.
enum class Fault {
    None,
    /// The printer stops taking output in the middle of the first row.
    Jam,
    /// The progress callback asks to stop at its first report.
    Cancel,
    /// The selected file has gone before the print.
    FileGone,
};

/// rowBytes 1 and ink in the last byte: the page takes 4801 rows, more than the file's 301, so
/// the walk reaches the first progress report after 256 records.
QByteArray longFile() {
    return GraphicBytes::header(1) + GraphicBytes::data(300 * 16, {{300 * 16 - 1, 0x01}});
}

/// The clicked entry and what becomes of its preview and its prints.
struct Scenario {
    const char* name;
    const char* fileName;
    Entry entry;
    QByteArray content;
    /// The preview's result: a problem or none.
    bool previewFails;
    /// The prints' result.
    PrintEnd printEnd;
    /// Anything but None is for the prints only.
    Fault fault;
};

const Scenario kLongFile{"long", "bild.dov",        Entry::RegularFile, longFile(),
                         false,  PrintEnd::Printed, Fault::None};

struct TraceCase {
    std::string name;
    Handler handler;
    Scenario scenario;
};

bool makeScenario(const Scenario& scenario, const FixtureFolder& folder) {
    // A neighbour that no handler is asked about; it must stay as it is too.
    folder.write(QStringLiteral("nachbar.arb"),
                 GraphicBytes::header(16) + GraphicBytes::data(32, {{1, 0x55}}));
    return HostileEntry::make(scenario.entry, folder.filePath(QString::fromUtf8(scenario.fileName)),
                              scenario.content);
}

std::vector<TraceCase> traceCases() {
    const auto refused = [](const char* name, const char* fileName, Entry entry) {
        return Scenario{name, fileName, entry, {}, true, PrintEnd::FileProblem, Fault::None};
    };
    const Scenario scenarios[] = {
        {"success", "bild.dov", Entry::RegularFile,
         GraphicBytes::header(16) + GraphicBytes::data(64, {{0, 0x80}, {37, 0xFF}}), false,
         PrintEnd::Printed, Fault::None},
        {"successFlowing", "fluss.sty", Entry::RegularFile,
         GraphicBytes::header(3) + GraphicBytes::data(40, {{7, 0xF0}}), false, PrintEnd::Printed,
         Fault::None},
        refused("missing", "fehlt.dov", Entry::Absent),
        refused("folder", "ordner.dov", Entry::Folder),
        refused("fifo", "pipe.dov", Entry::Fifo),
        refused("socket", "socket.dov", Entry::Socket),
        refused("symlinkLoop", "schleife.dov", Entry::SymlinkLoop),
        // Opened, then the first read fails: the process's own memory at address 0.
        refused("readFailure", "speicher.dov", Entry::SymlinkToProcessMemory),
        // The preview cannot estimate (a record-row kind divides by rowBytes); the prints scale
        // from rowBytes alone and print.
        {"rowBytesZero", "null.dov", Entry::RegularFile,
         GraphicBytes::header(0) + GraphicBytes::data(32, {{20, 0x81}}), true, PrintEnd::Printed,
         Fault::None},
        {"printerFails", "bild.dov", Entry::RegularFile, longFile(), false,
         PrintEnd::PrinterProblem, Fault::Jam},
        {"cancelled", "bild.dov", Entry::RegularFile, longFile(), false, PrintEnd::Discarded,
         Fault::Cancel},
    };
    const std::pair<const char*, Handler> handlers[] = {{"preview", Handler::Preview},
                                                        {"singleSheet", Handler::SingleSheet},
                                                        {"fourPostcards", Handler::FourPostcards}};
    std::vector<TraceCase> cases;
    for (const auto& [handlerName, handler] : handlers) {
        for (const Scenario& s : scenarios) {
            if (s.fault != Fault::None && handler == Handler::Preview) {
                continue;
            }
            cases.push_back({std::string(handlerName) + "_" + s.name, handler, s});
        }
    }
    return cases;
}

/// The printer for a print with `fault`: one that jams at its 200th letter, or one that prints.
std::unique_ptr<RecordingPrinterSurface> printerFor(Fault fault) {
    if (fault == Fault::Jam) {
        return std::make_unique<JammingPrinterSurface>(200);
    }
    return std::make_unique<RecordingPrinterSurface>();
}

/// The progress for a print with `fault`: one that stops at once, or none.
Progress progressFor(Fault fault) {
    return fault == Fault::Cancel ? Progress([](std::int64_t, std::int64_t) { return false; })
                                  : Progress();
}

class HandlerTrace : public testing::TestWithParam<TraceCase> {};

TEST_P(HandlerTrace, leavesFilesAsTheyWereAndNoDescriptorOpen) {
    const TraceCase& c = GetParam();
    if (!HostileEntry::available(c.scenario.entry)) {
        GTEST_SKIP() << "no target for " << HostileEntry::name(c.scenario.entry);
    }
    FixtureFolder folder;
    ASSERT_TRUE(makeScenario(c.scenario, folder));
    const QString name = QString::fromUtf8(c.scenario.fileName);

    RecordingPictureSurface ausgabe;
    RecordingPictureSurface bild1;
    const PreviewRequest request{folder.path(), name, {}, {}};
    PreviewResult click;
    if (c.handler != Handler::Preview) {
        // The print works on what the click left behind, as in the window.
        click = Preview::run(request, 0, ausgabe, bild1);
    }
    const std::unique_ptr<RecordingPrinterSurface> printer = printerFor(c.scenario.fault);
    const Progress progress = progressFor(c.scenario.fault);

    const FolderSnapshot filesBefore = FolderSnapshot::take(QFile::encodeName(folder.path()));
    const OpenDescriptors descriptorsBefore = OpenDescriptors::take();

    if (c.handler == Handler::Preview) {
        const PreviewResult result = Preview::run(request, 0, ausgabe, bild1);
        EXPECT_EQ(result.problem.has_value(), c.scenario.previewFails)
            << ResultTexts::message(result).toStdString();
    } else {
        const Kind kind =
            c.handler == Handler::SingleSheet ? Kind::SingleSheet : Kind::FourPostcards;
        expectEnd(print(kind, click, *printer, progress), c.scenario.printEnd,
                  click.picture.selectedPath);
        const std::vector<QString>& calls = printer->calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), c.scenario.printEnd == PrintEnd::Printed
                                    ? QStringLiteral("EndDoc")
                                    : QStringLiteral("KillDoc"));
    }

    EXPECT_EQ(OpenDescriptors::take(), descriptorsBefore);
    EXPECT_EQ(FolderSnapshot::take(QFile::encodeName(folder.path())), filesBefore);
}

INSTANTIATE_TEST_SUITE_P(Handlers, HandlerTrace, testing::ValuesIn(traceCases()),
                         testcases::caseName);

// ---------------------------------------------------------------------------------------------
// A print that ends early discards its document, and the same printer prints the next one
// whole.

struct FaultCase {
    const char* name;
    Kind kind;
    Fault fault;
    PrintEnd end;
    QString message;
};

class PrintFault : public testing::TestWithParam<FaultCase> {};

TEST_P(PrintFault, discardsTheDocumentAndTheNextPrintStartsAfresh) {
    const FaultCase& c = GetParam();
    FixtureFolder folder;
    ASSERT_TRUE(makeScenario(kLongFile, folder));
    const QString name = QString::fromUtf8(kLongFile.fileName);
    RecordingPictureSurface ausgabe;
    RecordingPictureSurface bild1;
    const PreviewResult click = Preview::run({folder.path(), name, {}, {}}, 0, ausgabe, bild1);
    ASSERT_TRUE(ResultTexts::completed(click));

    // The same print on a printer of its own: what the second print must send.
    RecordingPrinterSurface reference;
    expectEnd(print(c.kind, click, reference), PrintEnd::Printed, click.picture.selectedPath);

    // Jamming at no letter, the printer prints whole.
    JammingPrinterSurface printer(c.fault == Fault::Jam ? 200 : 0, c.message);
    const Progress stop = progressFor(c.fault);
    PreviewResult gone = click;
    if (c.fault == Fault::FileGone) {
        gone.picture = PictureFile::fromPath(folder.filePath(QStringLiteral("weg.dov")));
    }
    const auto first = print(c.kind, gone, printer, stop);
    expectEnd(first, c.end, gone.picture.selectedPath);
    const QString firstMessage = ResultTexts::message(first, gone.picture.selectedPath);
    if (c.fault == Fault::FileGone) {
        EXPECT_EQ(firstMessage,
                  QStringLiteral("Die Datei „%1“ kann nicht geöffnet werden. Die Datei ist nicht "
                                 "vorhanden.")
                      .arg(gone.picture.selectedPath));
    } else {
        EXPECT_EQ(firstMessage, c.message);
    }
    const std::vector<QString> firstCalls = printer.calls();
    ASSERT_FALSE(firstCalls.empty());
    EXPECT_EQ(firstCalls.back(), QStringLiteral("KillDoc"));
    EXPECT_EQ(std::count(firstCalls.begin(), firstCalls.end(), QStringLiteral("EndDoc")), 0);

    expectEnd(print(c.kind, click, printer), PrintEnd::Printed, click.picture.selectedPath);
    EXPECT_EQ(printer.failure(), std::nullopt);
    const std::vector<QString> secondCalls(
        printer.calls().begin() + static_cast<std::ptrdiff_t>(firstCalls.size()),
        printer.calls().end());
    EXPECT_EQ(secondCalls, reference.calls());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PrintFault,
    testing::Values(
        FaultCase{"singleSheetJam", Kind::SingleSheet, Fault::Jam, PrintEnd::PrinterProblem,
                  QStringLiteral("Papierstau.")},
        FaultCase{"fourPostcardsJam", Kind::FourPostcards, Fault::Jam, PrintEnd::PrinterProblem,
                  QStringLiteral("Der Drucker ist nicht bereit.")},
        FaultCase{"singleSheetCancel", Kind::SingleSheet, Fault::Cancel, PrintEnd::Discarded, {}},
        FaultCase{
            "fourPostcardsCancel", Kind::FourPostcards, Fault::Cancel, PrintEnd::Discarded, {}},
        FaultCase{
            "singleSheetFileGone", Kind::SingleSheet, Fault::FileGone, PrintEnd::FileProblem, {}},
        FaultCase{"fourPostcardsFileGone",
                  Kind::FourPostcards,
                  Fault::FileGone,
                  PrintEnd::FileProblem,
                  {}}),
    testcases::caseName);

}  // namespace
