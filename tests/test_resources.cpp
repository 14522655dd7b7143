// The viewer only reads: after a preview or a print, on success and on every failure, the data
// files and their folder are as they were, no descriptor is left open, and a discarded document
// leaves the printer ready for the next one.

#include "printing/printcommand.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/foldersnapshot.h"
#include "support/graphicbytes.h"
#include "support/jammingprintersurface.h"
#include "support/processprobe.h"
#include "support/recordingpicturesurface.h"
#include "support/recordingprintersurface.h"
#include "support/specialfiles.h"
#include "preview/preview.h"
#include "desktop/windowstate.h"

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

using Kind = PrintCommand::Kind;
using Status = PrinterSurface::Outcome::Status;

PrintRequest panel() {
    return {QStringLiteral("Ab Cd"), QStringLiteral("Arial"), QStringLiteral("10"),
            QStringLiteral("fett")};
}

// ---------------------------------------------------------------------------------------------
// Every handler on success and on each failure.

enum class Handler { Preview, SingleSheet, FourPostcards };

enum class Scenario {
    Success,
    SuccessFlowing,
    Missing,
    Folder,
    Fifo,
    Socket,
    SymlinkLoop,
    /// Opened, then the first read fails: the process's own memory at address 0.
    ReadFailure,
    RowBytesZero,
    /// Prints only: the printer fails in the middle of the first row.
    PrinterFails,
    /// Prints only: the progress callback says stop.
    Cancelled,
};

struct TraceCase {
    std::string name;
    Handler handler;
    Scenario scenario;
    /// The preview's result: a message or none.
    bool previewFails;
    /// The prints' result.
    Status printStatus;
};

QString fileNameFor(Scenario scenario) {
    switch (scenario) {
        case Scenario::SuccessFlowing:
            return QStringLiteral("fluss.sty");
        case Scenario::Missing:
            return QStringLiteral("fehlt.dov");
        case Scenario::Folder:
            return QStringLiteral("ordner.dov");
        case Scenario::Fifo:
            return QStringLiteral("pipe.dov");
        case Scenario::Socket:
            return QStringLiteral("socket.dov");
        case Scenario::SymlinkLoop:
            return QStringLiteral("schleife.dov");
        case Scenario::ReadFailure:
            return QStringLiteral("speicher.dov");
        case Scenario::RowBytesZero:
            return QStringLiteral("null.kle");
        default:
            return QStringLiteral("bild.dov");
    }
}

bool makeScenario(Scenario scenario, const FixtureFolder& folder) {
    const QString name = fileNameFor(scenario);
    const QString path = folder.filePath(name);
    // A neighbour that no handler is asked about; it must stay as it is too.
    folder.write(QStringLiteral("nachbar.arb"),
                 GraphicBytes::header(16) + GraphicBytes::data(32, {{1, 0x55}}));
    switch (scenario) {
        case Scenario::Missing:
            return true;
        case Scenario::Folder:
            return SpecialFiles::makeFolder(path);
        case Scenario::Fifo:
            return SpecialFiles::makeFifo(path);
        case Scenario::Socket:
            return SpecialFiles::makeSocket(path);
        case Scenario::SymlinkLoop:
            return SpecialFiles::makeSymlinkLoop(path);
        case Scenario::ReadFailure:
            return SpecialFiles::makeSymlink(path, QStringLiteral("/proc/self/mem"));
        case Scenario::RowBytesZero:
            folder.write(name, GraphicBytes::header(0) + GraphicBytes::data(32, {{20, 0x81}}));
            return true;
        case Scenario::SuccessFlowing:
            folder.write(name, GraphicBytes::header(3) + GraphicBytes::data(40, {{7, 0xF0}}));
            return true;
        case Scenario::PrinterFails:
        case Scenario::Cancelled:
            // rowBytes 1 and ink in the last byte: the page takes 4801 rows, more than the
            // file's 301, so the walk reaches the first progress report after 256 records.
            folder.write(name, GraphicBytes::header(1) +
                                   GraphicBytes::data(300 * 16, {{300 * 16 - 1, 0x01}}));
            return true;
        case Scenario::Success:
            folder.write(
                name, GraphicBytes::header(16) + GraphicBytes::data(64, {{0, 0x80}, {37, 0xFF}}));
            return true;
    }
    return false;
}

std::vector<TraceCase> traceCases() {
    struct ScenarioRow {
        const char* name;
        Scenario scenario;
        bool previewFails;
        Status printStatus;
        bool printsOnly;
    };
    const ScenarioRow scenarios[] = {
        {"success", Scenario::Success, false, Status::Printed, false},
        {"successFlowing", Scenario::SuccessFlowing, false, Status::Printed, false},
        {"missing", Scenario::Missing, true, Status::Failed, false},
        {"folder", Scenario::Folder, true, Status::Failed, false},
        {"fifo", Scenario::Fifo, true, Status::Failed, false},
        {"socket", Scenario::Socket, true, Status::Failed, false},
        {"symlinkLoop", Scenario::SymlinkLoop, true, Status::Failed, false},
        {"readFailure", Scenario::ReadFailure, true, Status::Failed, false},
        // The preview cannot estimate; the prints scale from rowBytes alone and print.
        {"rowBytesZero", Scenario::RowBytesZero, true, Status::Printed, false},
        {"printerFails", Scenario::PrinterFails, false, Status::Failed, true},
        {"cancelled", Scenario::Cancelled, false, Status::Discarded, true},
    };
    const std::pair<const char*, Handler> handlers[] = {{"preview", Handler::Preview},
                                                        {"singleSheet", Handler::SingleSheet},
                                                        {"fourPostcards", Handler::FourPostcards}};
    std::vector<TraceCase> cases;
    for (const auto& [handlerName, handler] : handlers) {
        for (const ScenarioRow& s : scenarios) {
            if (s.printsOnly && handler == Handler::Preview) {
                continue;
            }
            cases.push_back({std::string(handlerName) + "_" + s.name, handler, s.scenario,
                             s.previewFails, s.printStatus});
        }
    }
    return cases;
}

class HandlerTrace : public testing::TestWithParam<TraceCase> {};

TEST_P(HandlerTrace, leavesFilesAsTheyWereAndNoDescriptorOpen) {
    const TraceCase& c = GetParam();
    FixtureFolder folder;
    ASSERT_TRUE(makeScenario(c.scenario, folder));
    const QString name = fileNameFor(c.scenario);

    WindowState state;
    RecordingPictureSurface ausgabe;
    RecordingPictureSurface bild1;
    const PreviewRequest request{folder.path(), name, {}, {}};
    if (c.handler != Handler::Preview) {
        // The print works on what the click left behind, as in the window.
        Preview::run(request, state, ausgabe, bild1);
    }
    std::unique_ptr<RecordingPrinterSurface> printer =
        c.scenario == Scenario::PrinterFails ? std::make_unique<JammingPrinterSurface>(200)
                                             : std::make_unique<RecordingPrinterSurface>();
    const PrintCommand::Progress progress =
        c.scenario == Scenario::Cancelled
            ? PrintCommand::Progress([](std::int64_t, std::int64_t) { return false; })
            : PrintCommand::Progress();

    const FolderSnapshot filesBefore = FolderSnapshot::take(QFile::encodeName(folder.path()));
    const auto descriptorsBefore = ProcessProbe::openDescriptors();
    if (!descriptorsBefore) {
        GTEST_SKIP() << "no /proc/self/fd to count descriptors";
    }

    if (c.handler == Handler::Preview) {
        const auto message = Preview::run(request, state, ausgabe, bild1);
        EXPECT_EQ(message.has_value(), c.previewFails) << message.value_or(QString()).toStdString();
    } else {
        const Kind kind =
            c.handler == Handler::SingleSheet ? Kind::SingleSheet : Kind::FourPostcards;
        const auto outcome = PrintCommand::run(kind, panel(), state, *printer, progress);
        EXPECT_EQ(outcome.status, c.printStatus) << outcome.message.toStdString();
        const std::vector<QString>& calls = printer->calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), c.printStatus == Status::Printed ? QStringLiteral("EndDoc")
                                                                 : QStringLiteral("KillDoc"));
    }

    EXPECT_EQ(ProcessProbe::openDescriptors(), descriptorsBefore);
    EXPECT_EQ(FolderSnapshot::take(QFile::encodeName(folder.path())), filesBefore);
}

INSTANTIATE_TEST_SUITE_P(Handlers, HandlerTrace, testing::ValuesIn(traceCases()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// A print that ends early discards its document, and the same printer prints the next one
// whole.

enum class Fault {
    /// The printer stops taking output in the middle of the first row.
    Jam,
    /// The progress callback asks to stop at its first report.
    Cancel,
    /// The selected file has gone before the print.
    FileGone,
};

struct FaultCase {
    const char* name;
    Kind kind;
    Fault fault;
    Status status;
    QString message;
};

class PrintFault : public testing::TestWithParam<FaultCase> {};

TEST_P(PrintFault, discardsTheDocumentAndTheNextPrintStartsAfresh) {
    const FaultCase& c = GetParam();
    FixtureFolder folder;
    ASSERT_TRUE(makeScenario(Scenario::Cancelled, folder));
    const QString name = fileNameFor(Scenario::Cancelled);
    WindowState state;
    RecordingPictureSurface ausgabe;
    RecordingPictureSurface bild1;
    ASSERT_EQ(Preview::run({folder.path(), name, {}, {}}, state, ausgabe, bild1), std::nullopt);

    // The same print on a printer of its own: what the second print must send.
    RecordingPrinterSurface reference;
    ASSERT_EQ(PrintCommand::run(c.kind, panel(), state, reference).status, Status::Printed);

    JammingPrinterSurface printer(c.fault == Fault::Jam ? 200 : 0, c.message);
    PrintCommand::Progress stop;
    if (c.fault == Fault::Cancel) {
        stop = [](std::int64_t, std::int64_t) { return false; };
    }
    WindowState goneState = state;
    if (c.fault == Fault::FileGone) {
        goneState.selectedPath = folder.filePath(QStringLiteral("weg.dov"));
        goneState.selectedNativePath = QFile::encodeName(goneState.selectedPath);
    }
    const auto first = PrintCommand::run(c.kind, panel(), goneState, printer, stop);
    EXPECT_EQ(first.status, c.status);
    if (c.fault == Fault::FileGone) {
        EXPECT_EQ(first.message,
                  QStringLiteral("Die Datei „%1“ kann nicht geöffnet werden. Die Datei ist nicht "
                                 "vorhanden.")
                      .arg(goneState.selectedPath));
    } else {
        EXPECT_EQ(first.message, c.message);
    }
    const std::vector<QString> firstCalls = printer.calls();
    ASSERT_FALSE(firstCalls.empty());
    EXPECT_EQ(firstCalls.back(), QStringLiteral("KillDoc"));
    EXPECT_EQ(std::count(firstCalls.begin(), firstCalls.end(), QStringLiteral("EndDoc")), 0);

    const auto second = PrintCommand::run(c.kind, panel(), state, printer);
    EXPECT_EQ(second.status, Status::Printed) << second.message.toStdString();
    EXPECT_EQ(printer.failure(), std::nullopt);
    const std::vector<QString> secondCalls(
        printer.calls().begin() + static_cast<std::ptrdiff_t>(firstCalls.size()),
        printer.calls().end());
    EXPECT_EQ(secondCalls, reference.calls());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PrintFault,
    testing::Values(
        FaultCase{"singleSheetJam", Kind::SingleSheet, Fault::Jam, Status::Failed,
                  QStringLiteral("Papierstau.")},
        FaultCase{"fourPostcardsJam", Kind::FourPostcards, Fault::Jam, Status::Failed,
                  QStringLiteral("Der Drucker ist nicht bereit.")},
        FaultCase{"singleSheetCancel", Kind::SingleSheet, Fault::Cancel, Status::Discarded, {}},
        FaultCase{"fourPostcardsCancel", Kind::FourPostcards, Fault::Cancel, Status::Discarded, {}},
        FaultCase{"singleSheetFileGone", Kind::SingleSheet, Fault::FileGone, Status::Failed, {}},
        FaultCase{
            "fourPostcardsFileGone", Kind::FourPostcards, Fault::FileGone, Status::Failed, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
