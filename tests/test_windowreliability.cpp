// The window over a folder of hostile entries and over failing printers: every click and every
// print ends in a sound picture, a German message or a documented outcome, nothing is written
// that the user did not ask for, no descriptor stays open, and the window goes on working.

#include "desktop/imagepicturesurface.h"
#include "output/qtprintersurface.h"
#include "preview/preview.h"
#include "support/fixturefolder.h"
#include "support/foldersnapshot.h"
#include "support/graphicbytes.h"
#include "support/hangguard.h"
#include "support/hostileentries.h"
#include "support/jammingprintersurface.h"
#include "support/processprobe.h"
#include "support/recordingprintersurface.h"
#include "support/testtexts.h"
#include "support/windowdriver.h"

#include <poppler-qt6.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include "support/printers.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using testcases::PrintTo;
using testtexts::bytes;
using testtexts::infoLine;
using testtexts::text;
using testtexts::words;
using testtexts::zeroInfoLine;

using Pixel = std::pair<int, int>;

/// The file every row previews before and after its own entry.
constexpr char kNormalName[] = "normal.dov";

QByteArray normalFile() {
    return GraphicBytes::header(16, 'H') + GraphicBytes::data(16, {{0, 0x81}});
}

const QString kNormalLine = infoLine(QStringLiteral("H"), QStringLiteral("TITEL   "));

// Byte 0x81 in the first data record, byte column 1: pos 135 and 240, rows at 190 and 197
// twips, 15 twips to a pixel.
const std::set<Pixel> kNormalPixels = {{29, 12}, {29, 13}, {36, 12}, {36, 13}};
// Bit 7 alone: upright at x 435, y 190 and 197; turned at x 447 and 440, y 2200 - 135.
const std::set<Pixel> kUprightBit7 = {{29, 12}, {29, 13}};
const std::set<Pixel> kTurnedBit7 = {{29, 137}};

const QStringList kNoRowBytes = words({"0 Bytes je Zeile"});

/// A name that is not valid UTF-8: Latin-1 "ä" and a lone continuation byte.
const QByteArray kNonUtf8Name("b\xE4ld\x80.dov");

// ---------------------------------------------------------------------------------------------
// A folder with every kind of entry the tests click or expect left out, of the kinds in
// support/hostileentries.

using Kind = HostileEntry::Kind;

/// What happens to an entry after the window has listed the folder.
using Change = HostileEntry::Change;

/// An entry of the test folder: its name, its kind, what a regular file (or the one a link
/// leads to) holds, and what becomes of it once the window has listed the folder.
struct NamedEntry {
    QByteArray name;
    Kind kind;
    QByteArray content;
    Change change;
};

std::vector<NamedEntry> folderEntries() {
    const auto regular = [](const char* name, QByteArray content, Change change = Change::None) {
        return NamedEntry{name, Kind::RegularFile, std::move(content), change};
    };
    const auto titled = [&](const char* name, const QByteArray& title) {
        return regular(name, GraphicBytes::header(16, 'H', title));
    };
    const auto oriented = [&](const char* name, std::uint8_t orientation) {
        return regular(name, GraphicBytes::header(16, static_cast<char>(orientation)) +
                                 GraphicBytes::data(16, {{0, 0x80}}));
    };
    const QByteArray noRowBytes =
        GraphicBytes::header(0, 'H', "NULL") + GraphicBytes::data(16, {{3, 0xC0}});
    return {
        regular(kNormalName, normalFile()),
        {"ordner.dov", Kind::Folder, {}, Change::None},
        {"pipe.dov", Kind::Fifo, {}, Change::None},
        {"socket.dov", Kind::Socket, {}, Change::None},
        {"schleife.dov", Kind::SymlinkLoop, {}, Change::None},
        {"verwaist.dov", Kind::DanglingSymlink, {}, Change::None},
        {"verweis.dov", Kind::SymlinkToRegularFile, normalFile(), Change::None},
        {"pipeverweis.dov", Kind::SymlinkToFifo, {}, Change::None},
        regular("spaet.dov", normalFile(), Change::ReplacedByFifo),
        regular("geloescht.dov", normalFile(), Change::Deleted),
        regular("gekuerzt.dov", normalFile(), Change::TruncatedToNothing),
        regular("kopf.dov",
                GraphicBytes::header(16, 'H', "KOPF") + GraphicBytes::data(32, {{0, 0xFF}}),
                Change::TruncatedToHeader),
        regular("leer.dov", {}),
        regular("eins.sty", bytes({5})),
        regular("fuenfzehn.dov", GraphicBytes::header(16, 'H', "ABCDEFGH").left(15)),
        regular("sechzehn.kle", GraphicBytes::header(10, 'H', "KLEIN")),
        regular("siebzehn.kif", GraphicBytes::header(2, 'H', "FLIESS") + bytes({0x80})),
        regular("vierzig.arb",
                GraphicBytes::header(4, 'h', "VIERZIG") + GraphicBytes::data(24, {{23, 0x01}})),
        regular("null.dov", noRowBytes),
        regular("null.arb", noRowBytes),
        regular("null.kle", noRowBytes),
        regular("null.sty", noRowBytes),
        regular("null.kif", noRowBytes),
        oriented("lage_gross.dov", 'H'),
        oriented("lage_klein.dov", 'h'),
        oriented("lage_null.dov", 0x00),
        oriented("lage_ff.dov", 0xFF),
        titled("titel_steuer.dov", bytes({0x00, 0x09, 0x0A, 0x0D, 0x1B, 0x80, 0x9F, 0x00})),
        titled("titel_80.dov", bytes({0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87})),
        titled("titel_88.dov", bytes({0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F})),
        titled("titel_90.dov", bytes({0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97})),
        titled("titel_98.dov", bytes({0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F})),
        regular(kNonUtf8Name.constData(),
                GraphicBytes::header(16, 'H', "ANDERS") + GraphicBytes::data(16, {{0, 0x80}})),
    };
}

/// A fixture folder holding every entry of folderEntries(). Its clean-up goes by text names
/// and would miss the one that is not valid UTF-8, so that one is removed by its bytes.
class EntryFolder {
public:
    EntryFolder() {
        for (const NamedEntry& entry : folderEntries()) {
            made_ = made_ && HostileEntry::make(entry.kind, nativePath(entry.name), entry.content);
        }
    }
    ~EntryFolder() { ::unlink(nativePath(kNonUtf8Name).constData()); }

    EntryFolder(const EntryFolder&) = delete;
    EntryFolder& operator=(const EntryFolder&) = delete;

    bool made() const { return made_; }
    QString path() const { return folder_.path(); }
    QByteArray nativePath(const QByteArray& name) const {
        return QFile::encodeName(folder_.path()) + '/' + name;
    }
    /// The full path as the window names the file.
    QString filePath(const QByteArray& name) const {
        return folder_.path() + QLatin1Char('/') + QFile::decodeName(name);
    }

    void apply(const NamedEntry& entry) const {
        HostileEntry::change(entry.change, nativePath(entry.name));
    }
    void applyAll() const {
        for (const NamedEntry& entry : folderEntries()) {
            apply(entry);
        }
    }

private:
    FixtureFolder folder_;
    bool made_ = true;
};

// ---------------------------------------------------------------------------------------------
// The window, driven through its widgets.

/// The caption every print of these tests types.
const QString kCaption = QStringLiteral("Ab");

/// The window answers a click on the normal file with its correct preview and no message.
void expectStillUsable(WindowDriver& driver, const QString& normalPath) {
    SCOPED_TRACE("afterwards the normal file");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(driver.window().isVisible());
    const std::size_t before = driver.messages().size();
    driver.clickEntry(QString::fromLatin1(kNormalName));
    EXPECT_EQ(driver.messages().size(), before);
    EXPECT_EQ(driver.window().state().picture.selectedPath, normalPath);
    EXPECT_EQ(driver.inkedPixels("Ausgabe"), kNormalPixels);
    EXPECT_EQ(driver.printedLines("Bild1"), QStringList{kNormalLine});
}

// ---------------------------------------------------------------------------------------------
// 1. Every entry of the hostile folder: listed or not, the click's message and preview.

struct EntryCase {
    const char* name;
    QByteArray fileName;
    bool listed;
    /// Words the click's message holds besides the file's path; empty: no message.
    QStringList message;
    /// Bild1's one line after the click.
    std::optional<QString> infoLine;
    /// Ausgabe's inked pixels after the click, where the case pins them down.
    std::optional<std::set<Pixel>> ausgabe;
};

EntryCase leftOut(const char* name, const char* fileName) {
    return {name, fileName, false, {}, {}, {}};
}

EntryCase shown(const char* name, const char* fileName, QStringList message, QString line,
                std::optional<std::set<Pixel>> ausgabe = std::nullopt) {
    return {name, fileName, true, std::move(message), std::move(line), std::move(ausgabe)};
}

/// The file cannot be opened: the message comes before anything is drawn, so the window still
/// shows the normal file's picture and info line.
EntryCase refused(const char* name, const char* fileName, QStringList reason) {
    return shown(name, fileName, words({"kann nicht geöffnet werden"}) + reason, kNormalLine,
                 kNormalPixels);
}

EntryCase titled(const char* name, const char* fileName, const QString& shownTitle) {
    return shown(name, fileName, {}, infoLine(QStringLiteral("H"), shownTitle), std::set<Pixel>{});
}

const QString kNullLine = infoLine(QStringLiteral("H"), QStringLiteral("NULL    "));

class WindowEntry : public testing::TestWithParam<EntryCase> {};

TEST_P(WindowEntry, isListedAsItsKindAndAClickEndsSoundly) {
    const EntryCase& c = GetParam();
    EntryFolder folder;
    ASSERT_TRUE(folder.made());
    RecordingPrinterSurface printer;
    WindowDriver driver(printer, folder.path());
    driver.show();
    const QString shownName = QFile::decodeName(c.fileName);
    const QString path = folder.filePath(c.fileName);

    EXPECT_EQ(driver.listed().contains(shownName), c.listed)
        << driver.listed().join(", ").toStdString();
    if (c.listed) {
        driver.clickEntry(QString::fromLatin1(kNormalName));
        ASSERT_EQ(driver.inkedPixels("Ausgabe"), kNormalPixels);
        for (const NamedEntry& entry : folderEntries()) {
            if (entry.name == c.fileName) {
                folder.apply(entry);
            }
        }
        {
            // A click that waited on a pipe would never come back.
            const HangGuard guard;
            driver.clickEntry(shownName);
        }
        EXPECT_EQ(driver.window().state().picture.selectedPath, path);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(driver.messages().empty()) << driver.messages().front().text.toStdString();
        } else {
            ASSERT_EQ(driver.messages().size(), 1u);
            const ShownMessage& message = driver.messages().front();
            EXPECT_EQ(message.icon, QMessageBox::Warning);
            EXPECT_TRUE(message.text.contains(QStringLiteral("„%1“").arg(path)))
                << message.text.toStdString();
            for (const QString& part : c.message) {
                EXPECT_TRUE(message.text.contains(part)) << message.text.toStdString();
            }
        }
        if (c.infoLine) {
            EXPECT_EQ(driver.printedLines("Bild1"), QStringList{*c.infoLine});
            // However the title's bytes read, the line stays one line: the next one would
            // start below, and nothing is drawn there.
            const ImagePictureSurface& bild1 = driver.surface("Bild1");
            EXPECT_EQ(bild1.textPosition().x(), 0.0);
            const double nextLine = bild1.textPosition().y() * bild1.devicePixelRatio();
            const std::set<Pixel> ink = driver.inkedPixels("Bild1");
            EXPECT_FALSE(ink.empty());
            for (const auto& [x, y] : ink) {
                EXPECT_LT(y, nextLine) << "ink at " << x << "," << y;
            }
        }
        if (c.ausgabe) {
            EXPECT_EQ(driver.inkedPixels("Ausgabe"), *c.ausgabe);
        }
    }
    expectStillUsable(driver, folder.filePath(kNormalName));
    EXPECT_EQ(driver.messages().size(), c.message.isEmpty() ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, WindowEntry,
    testing::Values(
        leftOut("folder", "ordner.dov"), leftOut("fifo", "pipe.dov"),
        leftOut("socket", "socket.dov"), leftOut("symlinkLoop", "schleife.dov"),
        leftOut("danglingSymlink", "verwaist.dov"), leftOut("symlinkToFifo", "pipeverweis.dov"),
        // A link to a regular file is listed and shows the file it leads to.
        shown("symlinkToRegularFile", "verweis.dov", {}, kNormalLine, kNormalPixels),
        // Listed as a regular file, a named pipe by the time of the click.
        refused("fifoAfterListing", "spaet.dov", words({"benannte Pipe"})),
        refused("deletedAfterListing", "geloescht.dov", words({"nicht vorhanden"})),
        shown("truncatedToNothingAfterListing", "gekuerzt.dov", kNoRowBytes, zeroInfoLine(),
              std::set<Pixel>{}),
        shown("truncatedToHeaderAfterListing", "kopf.dov", {},
              infoLine(QStringLiteral("H"), QStringLiteral("KOPF    ")), std::set<Pixel>{}),
        shown("empty", "leer.dov", kNoRowBytes, zeroInfoLine(), std::set<Pixel>{}),
        shown("oneByte", "eins.sty", {}, zeroInfoLine(), std::set<Pixel>{}),
        shown("fifteenBytes", "fuenfzehn.dov", {},
              infoLine(QStringLiteral("H"), QStringLiteral("ABCDEFGH"),
                       QStringLiteral("12.07.00.")),
              std::set<Pixel>{}),
        shown("sixteenBytes", "sechzehn.kle", {},
              infoLine(QStringLiteral("H"), QStringLiteral("KLEIN   ")), std::set<Pixel>{}),
        shown("seventeenBytes", "siebzehn.kif", {},
              infoLine(QStringLiteral("H"), QStringLiteral("FLIESS  "))),
        shown("fortyBytes", "vierzig.arb", {},
              infoLine(QStringLiteral("h"), QStringLiteral("VIERZIG "))),
        shown("rowBytesZeroDov", "null.dov", kNoRowBytes, kNullLine),
        shown("rowBytesZeroArb", "null.arb", kNoRowBytes, kNullLine),
        // "kle" counts 128 dots a row and never reads rowBytes: it gets its estimate.
        shown("rowBytesZeroKle", "null.kle", {}, kNullLine),
        shown("rowBytesZeroSty", "null.sty", {}, kNullLine),
        shown("rowBytesZeroKif", "null.kif", {}, kNullLine),
        shown("orientationH", "lage_gross.dov", {},
              infoLine(QStringLiteral("H"), QStringLiteral("TITEL   ")), kUprightBit7),
        shown("orientationLowerH", "lage_klein.dov", {},
              infoLine(QStringLiteral("h"), QStringLiteral("TITEL   ")), kTurnedBit7),
        shown("orientationZero", "lage_null.dov", {},
              infoLine(QStringLiteral(" "), QStringLiteral("TITEL   ")), kTurnedBit7),
        shown("orientationFF", "lage_ff.dov", {},
              infoLine(QString(QChar(0xFF)), QStringLiteral("TITEL   ")), kTurnedBit7),
        titled("titleControls", "titel_steuer.dov",
               text({0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x20AC, 0x0178, 0x0020})),
        titled("title80to87", "titel_80.dov",
               text({0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021})),
        titled("title88to8F", "titel_88.dov",
               text({0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F})),
        titled("title90to97", "titel_90.dov",
               text({0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014})),
        titled("title98to9F", "titel_98.dov",
               text({0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178})),
        shown("nonUtf8Name", kNonUtf8Name.constData(), {},
              infoLine(QStringLiteral("H"), QStringLiteral("ANDERS  ")), kUprightBit7)),
    testcases::caseName);

// ---------------------------------------------------------------------------------------------
// 2. A click on every entry and both prints after each write nothing into the data folder and
// leave no descriptor open.

enum class Output { NoPrinter, PdfFile };

struct OutputCase {
    const char* name;
    Output output;
};

class WindowRound : public testing::TestWithParam<OutputCase> {};

/// Every listed entry clicked, each followed by both prints; the messages shown meanwhile.
std::vector<ShownMessage> fullRound(WindowDriver& driver) {
    const std::size_t first = driver.messages().size();
    const HangGuard guard(120);
    for (const QString& name : driver.listed()) {
        SCOPED_TRACE(name.toStdString());
        driver.clickEntry(name);
        driver.preparePanel(kCaption);
        driver.click("Command3");
        driver.click("Command4");
    }
    return {driver.messages().begin() + static_cast<std::ptrdiff_t>(first),
            driver.messages().end()};
}

QStringList threadNames() {
    QStringList names;
    QDirIterator it(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        QFile comm(it.next() + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly)) {
            names << QString::fromUtf8(comm.readAll()).trimmed();
        }
    }
    return names;
}

/// The files under `folder` by the bytes of their names, relative to it: QDir passes over names
/// that are no UTF-8, and the prints keep a picture's bytes in their names.
QByteArrayList nativeFilesUnder(const QByteArray& folder, const QByteArray& below = {}) {
    QByteArrayList names;
    DIR* dir = ::opendir((below.isEmpty() ? folder : folder + '/' + below).constData());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray relative = below.isEmpty() ? name : below + '/' + name;
        struct stat status {};
        if (::lstat((folder + '/' + relative).constData(), &status) == 0 && S_ISDIR(status.st_mode))
            names << nativeFilesUnder(folder, relative);
        names << relative;
    }
    ::closedir(dir);
    return names;
}

QStringList filesUnder(const QString& folder) {
    QStringList names;
    for (const QByteArray& name : nativeFilesUnder(QFile::encodeName(folder)))
        names << QFile::decodeName(name);
    names.sort();
    return names;
}

/// The bytes of the file `path`, opened by its name's bytes.
QByteArray nativeContentOf(const QByteArray& path) {
    QByteArray content;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return content;
    char block[65536];
    for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;)
        content.append(block, got);
    ::close(fd);
    return content;
}

/// The file a "saved as PDF" message names, or an empty text.
QString savedPdf(const QString& message) {
    static const QRegularExpression path(QStringLiteral("PDF-Datei „([^“]+)“ gespeichert"));
    const auto match = path.match(message);
    return match.hasMatch() ? match.captured(1) : QString();
}

int countIcon(const std::vector<ShownMessage>& messages, QMessageBox::Icon icon) {
    return static_cast<int>(
        std::count_if(messages.begin(), messages.end(),
                      [icon](const ShownMessage& m) { return m.icon == icon; }));
}

TEST_P(WindowRound, writesNothingIntoTheDataFolderAndLeavesNoDescriptorOpen) {
    const OutputCase& c = GetParam();
    EntryFolder folder;
    ASSERT_TRUE(folder.made());
    FixtureFolder output;
    const QString pdfFile = output.filePath(QStringLiteral("druck.pdf"));
    QtPrinterSurface printer(c.output == Output::NoPrinter
                                 ? QtPrinterSurface::Destination::noPrinter(output.path())
                                 : QtPrinterSurface::Destination::pdfFile(pdfFile));
    WindowDriver driver(printer, folder.path());
    driver.show();
    const qsizetype listedBefore = driver.listed().size();
    folder.applyAll();
    // The list follows its folder: the file that is gone and the one that is a pipe by now
    // leave it, the truncated ones stay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.listed().size() == listedBefore - 2; }, 5000));
    const QByteArray nativeFolder = QFile::encodeName(folder.path());
    const FolderSnapshot data = FolderSnapshot::take(nativeFolder);

    // Qt opens some descriptors once, on first use (fonts, the PDF engine): the first round
    // lets it, the second must leave the set as it found it.
    const std::vector<ShownMessage> warmUp = fullRound(driver);
    EXPECT_EQ(FolderSnapshot::take(nativeFolder), data);
    const QStringList outputAfterWarmUp = filesUnder(output.path());
    // Qt's drawing hands work to its pooled threads, each with an event descriptor of its own
    // for as long as the thread lives; they are Qt's, not the window's, so they go first.
    QThreadPool::globalInstance()->waitForDone();
    const auto descriptors = ProcessProbe::openDescriptors();
    if (!descriptors) {
        GTEST_SKIP() << "no /proc/self/fd to look at descriptors";
    }

    const std::vector<ShownMessage> round = fullRound(driver);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(ProcessProbe::openDescriptors(), descriptors)
        << threadNames().join(", ").toStdString();
    EXPECT_EQ(FolderSnapshot::take(nativeFolder), data);

    // Both rounds meet the same files: the same failures, the same prints.
    const int listed = static_cast<int>(driver.listed().size());
    const int failures = countIcon(round, QMessageBox::Warning);
    EXPECT_EQ(failures, countIcon(warmUp, QMessageBox::Warning));
    const int saved = countIcon(round, QMessageBox::Information);
    EXPECT_EQ(saved, countIcon(warmUp, QMessageBox::Information));
    // Every print of a listed file ends in a PDF: the two that cannot be opened any more (one
    // gone, one a pipe by now) have left the list.
    EXPECT_EQ(saved, 2 * listed);
    EXPECT_EQ(static_cast<int>(round.size()), failures + saved);

    // In the output folder only what was printed, each document whole.
    QStringList expected = outputAfterWarmUp;
    for (const ShownMessage& message : round) {
        if (message.icon != QMessageBox::Information) {
            continue;
        }
        const QString pdf = savedPdf(message.text);
        ASSERT_FALSE(pdf.isEmpty()) << message.text.toStdString();
        EXPECT_EQ(QFileInfo(pdf).absolutePath(), output.path());
        if (c.output == Output::PdfFile) {
            EXPECT_EQ(pdf, pdfFile);
        } else {
            EXPECT_FALSE(expected.contains(QFileInfo(pdf).fileName())) << pdf.toStdString();
            expected << QFileInfo(pdf).fileName();
        }
    }
    expected.sort();
    EXPECT_EQ(filesUnder(output.path()), expected);
    if (c.output == Output::PdfFile) {
        EXPECT_EQ(expected, QStringList{QStringLiteral("druck.pdf")});
    }
    for (const QByteArray& name : nativeFilesUnder(output.nativePath())) {
        const auto document =
            Poppler::Document::loadFromData(nativeContentOf(output.nativePath() + '/' + name));
        ASSERT_TRUE(document) << name.toStdString();
        EXPECT_EQ(document->numPages(), 1) << name.toStdString();
    }
    expectStillUsable(driver, folder.filePath(kNormalName));
}

INSTANTIATE_TEST_SUITE_P(Outputs, WindowRound,
                         testing::Values(OutputCase{"noPrinter", Output::NoPrinter},
                                         OutputCase{"pdfFile", Output::PdfFile}),
                         testcases::caseName);

// ---------------------------------------------------------------------------------------------
// 3. Printing faults through the window, and the print after each.

enum class Fault {
    /// No printer: saved as a PDF named after the picture, the next one numbered.
    NoPrinter,
    /// No printer, and the folder for the PDF lies under a regular file (root may write
    /// anywhere file modes forbid, but not there).
    UnwritablePdfFolder,
    /// The chosen PDF file lies under a regular file.
    UnwritablePdfFile,
    /// "Abbrechen" in the progress dialog.
    ProgressCancelled,
    /// The printer stops taking output in the middle of the first row.
    PrinterJams,
};

struct PrintOutcome {
    /// The message box, or none.
    std::optional<QMessageBox::Icon> icon;
    /// Texts the message holds; "%O" stands for the output folder.
    QStringList message;
    /// What the output folder holds afterwards.
    QStringList files;
};

struct FaultCase {
    std::string name;
    const char* button;
    Fault fault;
    PrintOutcome first;
    PrintOutcome second;
};

/// Big enough for many progress reports: one row per record, 3000 records, and the page
/// (from the ink in the last byte, 16 bytes a row) as long as the file, with cells still larger
/// than a device dot of the PDF.
constexpr char kBigName[] = "gross.dov";
constexpr int kBigRecords = 3000;

QByteArray bigFile() {
    return GraphicBytes::header(16, 'H', "GROSS") +
           GraphicBytes::data(kBigRecords * 16, {{0, 0x80}, {kBigRecords * 16 - 1, 0x01}});
}

/// Notes when the window's progress dialog is up, and presses its "Abbrechen" if asked to.
class ProgressWatcher {
public:
    ProgressWatcher(QWidget& window, bool press) {
        QObject::connect(&timer_, &QTimer::timeout, [this, &window, press] {
            auto* dialog = window.findChild<QProgressDialog*>();
            if (dialog == nullptr || !dialog->isVisible()) {
                return;
            }
            seen_ = true;
            if (!press) {
                return;
            }
            for (auto* button : dialog->findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("Abbrechen")) {
                    timer_.stop();
                    pressed_ = true;
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
            }
        });
        timer_.start(0);
    }
    bool seen() const { return seen_; }
    bool pressed() const { return pressed_; }

private:
    QTimer timer_;
    bool seen_ = false;
    bool pressed_ = false;
};

QString caption(const QString& pdf) {
    const auto document = Poppler::Document::load(pdf);
    if (!document || document->numPages() != 1) {
        ADD_FAILURE() << "no one-page PDF at " << pdf.toStdString();
        return {};
    }
    return document->page(0)->text(QRectF());
}

class WindowPrintFault : public testing::TestWithParam<FaultCase> {};

TEST_P(WindowPrintFault, givesItsMessageLeavesNothingBehindAndTheNextPrintWorks) {
    const FaultCase& c = GetParam();
    FixtureFolder data;
    data.write(QString::fromLatin1(kNormalName), normalFile());
    data.write(QString::fromLatin1(kBigName), bigFile());
    FixtureFolder output;

    const QString blocker = output.filePath(QStringLiteral("datei"));
    std::unique_ptr<PrinterSurface> printer;
    JammingPrinterSurface* jamming = nullptr;
    switch (c.fault) {
        case Fault::NoPrinter:
        case Fault::ProgressCancelled:
            printer = std::make_unique<QtPrinterSurface>(
                QtPrinterSurface::Destination::noPrinter(output.path()));
            break;
        case Fault::UnwritablePdfFolder:
            output.write(QStringLiteral("datei"), "inhalt");
            printer = std::make_unique<QtPrinterSurface>(
                QtPrinterSurface::Destination::noPrinter(blocker + QStringLiteral("/ordner")));
            break;
        case Fault::UnwritablePdfFile:
            output.write(QStringLiteral("datei"), "inhalt");
            printer = std::make_unique<QtPrinterSurface>(
                QtPrinterSurface::Destination::pdfFile(blocker + QStringLiteral("/druck.pdf")));
            break;
        case Fault::PrinterJams:
            // In row 300, after the first progress report has brought up the dialog; the
            // postcards print each cell four times.
            printer = std::make_unique<JammingPrinterSurface>(
                (c.button == std::string_view("Command3") ? 1 : 4) * 300 * 128 + 50);
            jamming = static_cast<JammingPrinterSurface*>(printer.get());
            break;
    }
    WindowDriver driver(*printer, data.path());
    driver.show();
    const bool big = c.fault == Fault::ProgressCancelled || c.fault == Fault::PrinterJams;
    const QString file = big ? QString::fromLatin1(kBigName) : QString::fromLatin1(kNormalName);
    // The progress dialog comes up with the first progress report.
    driver.window().setProgressDelay(std::chrono::milliseconds(0));
    driver.clickEntry(file);
    driver.preparePanel(kCaption);
    ASSERT_TRUE(driver.messages().empty());

    // The messages from `first` on are the print's; a saved PDF is read back.
    const auto expectOutcome = [&](const PrintOutcome& expected, std::size_t first) {
        const std::vector<ShownMessage> shown(
            driver.messages().begin() + static_cast<std::ptrdiff_t>(first),
            driver.messages().end());
        if (expected.icon) {
            ASSERT_EQ(shown.size(), 1u);
            const ShownMessage& message = shown.front();
            EXPECT_EQ(message.icon, *expected.icon);
            // The print is over when its message comes.
            EXPECT_FALSE(message.progressShown);
            for (QString part : expected.message) {
                part.replace(QStringLiteral("%O"), output.path());
                EXPECT_TRUE(message.text.contains(part))
                    << message.text.toStdString() << "\nlacks: " << part.toStdString();
            }
            if (const QString pdf = savedPdf(message.text); !pdf.isEmpty()) {
                // The caption under the grid, as typed.
                EXPECT_TRUE(caption(pdf).contains(kCaption)) << pdf.toStdString();
            }
        } else {
            EXPECT_TRUE(shown.empty()) << shown.front().text.toStdString();
        }
        EXPECT_EQ(filesUnder(output.path()), expected.files);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    };

    {
        SCOPED_TRACE("first print");
        const ProgressWatcher watcher(driver.window(), c.fault == Fault::ProgressCancelled);
        const HangGuard guard;
        driver.click(c.button);
        EXPECT_EQ(watcher.seen(), big);
        EXPECT_EQ(watcher.pressed(), c.fault == Fault::ProgressCancelled);
        expectOutcome(c.first, 0);
        if (jamming) {
            ASSERT_FALSE(jamming->calls().empty());
            EXPECT_EQ(jamming->calls().back(), QStringLiteral("KillDoc"));
        }
    }

    // The cause goes away; the next print then works.
    if (c.fault == Fault::UnwritablePdfFolder || c.fault == Fault::UnwritablePdfFile) {
        ASSERT_TRUE(QFile::remove(blocker));
        ASSERT_TRUE(QDir().mkpath(
            c.fault == Fault::UnwritablePdfFolder ? blocker + QStringLiteral("/ordner") : blocker));
    }
    const std::vector<QString> callsBefore = jamming ? jamming->calls() : std::vector<QString>{};
    const std::size_t messagesBefore = driver.messages().size();
    {
        SCOPED_TRACE("second print");
        const HangGuard guard;
        driver.click(c.button);
        expectOutcome(c.second, messagesBefore);
    }
    if (jamming) {
        ASSERT_GT(jamming->calls().size(), callsBefore.size());
        EXPECT_EQ(jamming->calls().back(), QStringLiteral("EndDoc"));
        // The big file's two inked dots, once or on each of the four postcards.
        const auto letters = std::count_if(
            jamming->calls().begin() + static_cast<std::ptrdiff_t>(callsBefore.size()),
            jamming->calls().end(),
            [](const QString& call) { return call == u"Print \"A\"" || call == u"Print \"b\""; });
        EXPECT_EQ(letters, c.button == std::string_view("Command3") ? 2 : 8);
    }
    expectStillUsable(driver, data.filePath(QString::fromLatin1(kNormalName)));
}

const char kSaved[] = "Es ist kein Drucker eingerichtet. Der Ausdruck wurde als PDF-Datei ";

std::vector<FaultCase> faultCases() {
    using Icon = QMessageBox::Icon;
    std::vector<FaultCase> cases;
    for (const auto& [button, kind] :
         {std::pair{"Command3", "singleSheet"}, std::pair{"Command4", "fourPostcards"}}) {
        const auto named = [kind](const char* fault) { return std::string(kind) + "_" + fault; };
        cases.push_back(
            {named("noPrinter"),
             button,
             Fault::NoPrinter,
             {Icon::Information,
              {QString::fromUtf8(kSaved) + QStringLiteral("„%O/normal.dov.pdf“ gespeichert.")},
              {QStringLiteral("normal.dov.pdf")}},
             {Icon::Information,
              {QString::fromUtf8(kSaved) + QStringLiteral("„%O/normal.dov (2).pdf“ gespeichert.")},
              {QStringLiteral("normal.dov (2).pdf"), QStringLiteral("normal.dov.pdf")}}});
        cases.push_back(
            {named("unwritablePdfFolder"),
             button,
             Fault::UnwritablePdfFolder,
             {Icon::Warning,
              words({"Es ist kein Drucker eingerichtet, und der Ausdruck kann nicht als PDF-Datei "
                     "gespeichert werden.",
                     "„%O/datei/ordner“", "kein Ordner", "Es wurde nichts gedruckt."}),
              {QStringLiteral("datei")}},
             {Icon::Information,
              {QString::fromUtf8(kSaved) +
               QStringLiteral("„%O/datei/ordner/normal.dov.pdf“ gespeichert.")},
              {QStringLiteral("datei"), QStringLiteral("datei/ordner"),
               QStringLiteral("datei/ordner/normal.dov.pdf")}}});
        cases.push_back(
            {named("unwritablePdfFile"),
             button,
             Fault::UnwritablePdfFile,
             {Icon::Warning,
              words({"Die PDF-Datei „%O/datei/druck.pdf“ kann nicht geschrieben werden",
                     "kein Ordner", "Es wurde nichts gedruckt."}),
              {QStringLiteral("datei")}},
             {Icon::Information,
              words({"Der Ausdruck wurde als PDF-Datei „%O/datei/druck.pdf“ gespeichert."}),
              {QStringLiteral("datei"), QStringLiteral("datei/druck.pdf")}}});
        // The cancelled print has not taken the name: the next one gets it.
        cases.push_back(
            {named("progressCancelled"),
             button,
             Fault::ProgressCancelled,
             {std::nullopt, {}, {}},
             {Icon::Information,
              {QString::fromUtf8(kSaved) + QStringLiteral("„%O/gross.dov.pdf“ gespeichert.")},
              {QStringLiteral("gross.dov.pdf")}}});
        cases.push_back({named("printerJams"),
                         button,
                         Fault::PrinterJams,
                         {Icon::Warning, words({"Papierstau."}), {}},
                         {std::nullopt, {}, {}}});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Faults, WindowPrintFault, testing::ValuesIn(faultCases()),
                         testcases::caseName);

// ---------------------------------------------------------------------------------------------
// 4. A long preview shows its progress; cancelling it ends it as a failed preview ends.

TEST(WindowPreviewProgress, cancellingALongPreviewEndsItAsAFailureAndTheWindowGoesOn) {
    FixtureFolder data;
    data.write(QString::fromLatin1(kNormalName), normalFile());
    // Four progress steps of the preview long, all but the header a hole.
    const QString huge =
        data.write(QStringLiteral("riesig.dov"), GraphicBytes::header(16, 'H', "RIESIG"));
    ASSERT_EQ(
        ::truncate(QFile::encodeName(huge).constData(), (4 * Preview::kProgressRecords + 1) * 16),
        0);
    RecordingPrinterSurface printer;
    WindowDriver driver(printer, data.path());
    driver.show();
    driver.window().setProgressDelay(std::chrono::milliseconds(0));

    driver.clickEntry(QString::fromLatin1(kNormalName));
    ASSERT_TRUE(driver.messages().empty());
    const auto extentBefore = driver.window().state().imageExtent;
    ASSERT_TRUE(extentBefore.has_value());
    {
        const ProgressWatcher watcher(driver.window(), true);
        driver.clickEntry(QStringLiteral("riesig.dov"));
        EXPECT_TRUE(watcher.pressed());
    }
    ASSERT_EQ(driver.messages().size(), 1u);
    EXPECT_EQ(driver.messages().back().text,
              QStringLiteral("Die Vorschau von „%1“ wurde abgebrochen.").arg(huge));
    EXPECT_EQ(driver.window().state().picture.selectedPath, huge);
    EXPECT_EQ(driver.window().state().imageExtent, extentBefore);
    expectStillUsable(driver, data.filePath(QString::fromLatin1(kNormalName)));
}

}  // namespace
