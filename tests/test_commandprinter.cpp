/*
 * Runs the program bildbetrachter as a separate process with print options and checks what it
 * leaves behind: the PDF, the text on its error output and its exit code. For a good print, the
 * same picture and request also go through PrintCommand inside the test, and the two PDFs are
 * compared page by count and letter by letter. Refused option combinations must give the expected
 * message and leave no new file in the folder. The remaining tests cover an output file that
 * already exists and the help text. Each print test works in its own FixtureFolder, so runs share
 * no files.
 */
#include "messages/commandlinemessages.h"
#include "messages/printmessages.h"
#include "output/qtprintersurface.h"
#include "preview/preview.h"
#include "preview/unseensurface.h"
#include "preview/windowmeasures.h"
#include "printing/printcommand.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/pagefilling.h"
#include "support/printers.h"
#include "support/programrun.h"

#include <gtest/gtest.h>

#include <poppler-qt6.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace {

using testcases::PrintTo;

/// The picture as a click in the window's list leaves it for the print: with its row estimate.
PrintPicture clicked(const QString& folder, const QString& name) {
    UnseenSurface ausgabe(WindowMeasures::kAusgabe);
    UnseenSurface bild1(WindowMeasures::kBild1);
    // The folder goes in with a trailing slash, and both names are passed twice: as text and as
    // the bytes the file system uses.
    const PreviewRequest request{folder + QLatin1Char('/'), name,
                                 QFile::encodeName(folder + QLatin1Char('/')),
                                 QFile::encodeName(name)};
    const PreviewResult result = Preview::run(request, 0, ausgabe, bild1);
    // A preview that reports no extent gives the estimate 0.
    return {result.picture, result.imageExtent.value_or(0)};
}

int pageCount(const QString& pdf) {
    // A file Poppler cannot load counts as -1, which no expected page count equals, so a broken
    // PDF fails the comparison instead of crashing the test.
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
    return document ? document->numPages() : -1;
}

/// A record-row picture of `rows` records with a diagonal band.
QByteArray band(int rows) {
    QByteArray bytes = GraphicBytes::header(16);
    for (int r = 0; r < rows; ++r) {
        QByteArray record(16, '\0');
        // The full byte moves one place per record and wraps after 16: record 17 has 0xFF in byte
        // 1. The next line also sets the top bit of byte 0 in every record, so record 17 starts
        // with 0x80, while record 16 keeps its 0xFF there.
        record[r % 16] = '\xFF';
        record[0] = static_cast<char>(record[0] | 0x80);
        bytes += record;
    }
    return bytes;
}

// The command line is driven by options and the direct print by kind, so the two must describe the
// same print; a poster's kind has to repeat the number after --plakat.
struct CliCase {
    const char* name;
    QStringList options;
    /// 0: the sheet, 1: the postcards, 2 and more: a poster of that many sheets across.
    int kind;
};

class CommandLinePrint : public testing::TestWithParam<CliCase> {};

TEST_P(CommandLinePrint, writesThePdfTheWindowsPrintWritesWithoutADisplay) {
    const CliCase& c = GetParam();
    FixtureFolder folder;
    folder.write(QStringLiteral("bild.dov"), band(60));
    const QString picturePath = folder.filePath(QStringLiteral("bild.dov"));
    const QString cli = folder.filePath(QStringLiteral("befehl.pdf"));
    const QString window = folder.filePath(QStringLiteral("fenster.pdf"));

    QStringList arguments{QStringLiteral("--pdf"),     cli,
                          QStringLiteral("--text"),    QStringLiteral("Hallo Welt"),
                          QStringLiteral("--groesse"), QStringLiteral("9"),
                          QStringLiteral("--schrift"), QStringLiteral("DejaVu Sans")};
    // The picture's path comes last, after the case's options, so that a value such as the 2 of
    // --plakat directly follows its option.
    arguments << c.options << picturePath;
    const ProgramRun run = runProgram(QStringLiteral("bildbetrachter"), arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_TRUE(QFileInfo::exists(cli));

    // Repeats the text, font and size of the arguments above. The style is spelled out here but
    // not on the command line, so the program's default style must lay the letters out as "normal"
    // does. Cut marks follow the case's own options.
    const PrintRequest request{QStringLiteral("Hallo Welt"), QStringLiteral("DejaVu Sans"),
                               QStringLiteral("9"), QStringLiteral("normal"),
                               c.options.contains(QStringLiteral("--schnittmarken"))};
    QtPrinterSurface printer(QtPrinterSurface::Destination::pdfFile(window));
    const PrintPicture picture = clicked(folder.path(), QStringLiteral("bild.dov"));
    // Starts out as a failure; both branches below replace it.
    Result<PrinterSurface::Outcome, PrintProblem> result = PrintProblem{};
    if (c.kind >= 2) {
        PosterRequest poster;
        // For posters kind is itself the number of sheets across.
        poster.across = c.kind;
        poster.label = PrintMessages::posterSheet;
        result = PrintCommand::runPoster(poster, request, picture, false, printer);
    } else {
        result = PrintCommand::run(c.kind == 0 ? PrintKind::SingleSheet : PrintKind::FourPostcards,
                                   request, picture, false, printer);
    }
    ASSERT_TRUE(result);
    // The window's sentence, naming the file the command line wrote.
    const QString told = PrintMessages::outcome(result.value()).replace(window, cli);
    // Every string contains the empty one, so without this check an empty sentence would pass the
    // next line.
    EXPECT_FALSE(told.isEmpty());
    EXPECT_TRUE(run.errors.contains(told)) << run.errors.toStdString();

    EXPECT_EQ(pageCount(cli), pageCount(window));
    // Two unreadable files would both count -1 and pass the line above; the fixed number rules
    // that out. A poster 2 across must come out as 2 pages, the sheet and the postcards as one.
    EXPECT_EQ(pageCount(cli), c.kind >= 2 ? c.kind : 1);
    const auto fromCli = PageFilling::glyphsOf(cli);
    const auto fromWindow = PageFilling::glyphsOf(window);
    // Two PDFs without letters would match trivially. The size check that follows must stop the
    // test too, because the loop uses one index for both lists.
    ASSERT_FALSE(fromWindow.empty());
    ASSERT_EQ(fromCli.size(), fromWindow.size());
    for (std::size_t i = 0; i < fromCli.size(); ++i) {
        EXPECT_EQ(fromCli[i].ch, fromWindow[i].ch);
        EXPECT_NEAR(fromCli[i].box.x(), fromWindow[i].box.x(), 0.01);
        EXPECT_NEAR(fromCli[i].box.y(), fromWindow[i].box.y(), 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Prints, CommandLinePrint,
    testing::Values(CliCase{"sheet", {}, 0},
                    CliCase{"postcards",
                            {QStringLiteral("--postkarten"), QStringLiteral("--schnittmarken")},
                            1},
                    CliCase{"poster", {QStringLiteral("--plakat"), QStringLiteral("2")}, 2}),
    testcases::caseName);

struct BadCase {
    const char* name;
    QStringList options;
    QString message;
};

class CommandLinePrintRefusal : public testing::TestWithParam<BadCase> {};

TEST_P(CommandLinePrintRefusal, endsWithTheWindowsMessageAndWritesNothing) {
    const BadCase& c = GetParam();
    FixtureFolder folder;
    folder.write(QStringLiteral("bild.dov"), band(20));
    const QString out = folder.filePath(QStringLiteral("aus.pdf"));
    // Every case asks for a PDF, which is why --drucken alone is enough to provoke the message for
    // pdfAndPrinter.
    QStringList arguments{QStringLiteral("--pdf"), out};
    arguments << c.options << folder.filePath(QStringLiteral("bild.dov"));
    const ProgramRun run = runProgram(QStringLiteral("bildbetrachter"), arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains(c.message)) << run.errors.toStdString();
    // The picture must be the only file left, so even an empty or half-written aus.pdf fails here.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("bild.dov")});
}

// Builds the problem for a typed size, so that the expected sentence comes from PrintMessages and
// not from a copy of its wording.
PrintProblem sizeProblem(PrintProblem::Kind kind, const QString& typed) {
    PrintProblem problem;
    problem.kind = kind;
    problem.sizeText = typed;
    return problem;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, CommandLinePrintRefusal,
    testing::Values(
        BadCase{"sizeZero",
                {QStringLiteral("--groesse"), QStringLiteral("0")},
                PrintMessages::message(
                    sizeProblem(PrintProblem::Kind::SizeNotPositive, QStringLiteral("0")), {})},
        BadCase{"sizeTooLarge",
                {QStringLiteral("--groesse"), QStringLiteral("5000")},
                PrintMessages::message(
                    sizeProblem(PrintProblem::Kind::SizeTooLarge, QStringLiteral("5000")), {})},
        BadCase{"nineSheets",
                {QStringLiteral("--plakat"), QStringLiteral("9")},
                CommandLineMessages::sheetsAcrossOutOfRange(QStringLiteral("9"), 8)},
        BadCase{"postcardsAndPoster",
                {QStringLiteral("--postkarten"), QStringLiteral("--plakat"), QStringLiteral("2")},
                CommandLineMessages::postcardsOrPoster()},
        BadCase{
            "pdfAndPrinter", {QStringLiteral("--drucken")}, CommandLineMessages::pdfOrPrinter()}),
    testcases::caseName);

TEST(CommandLinePrintFile, keepsAnExistingPdfUnlessToldToReplaceIt) {
    FixtureFolder folder;
    folder.write(QStringLiteral("bild.dov"), band(20));
    // The old content is deliberately not a PDF: the first run must leave these bytes alone, and a
    // page count of 1 at the end can only come from a newly written file.
    const QString out = folder.write(QStringLiteral("aus.pdf"), QByteArray("alt"));
    const QStringList arguments{QStringLiteral("--pdf"), out,
                                folder.filePath(QStringLiteral("bild.dov"))};
    const ProgramRun kept = runProgram(QStringLiteral("bildbetrachter"), arguments);
    EXPECT_EQ(kept.exitCode, 1);
    EXPECT_TRUE(kept.errors.contains(CommandLineMessages::pdfExists(out)))
        << kept.errors.toStdString();
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("alt"));
    file.close();
    // Same arguments with --ersetzen in front. This run has to come second, since it overwrites
    // the content the first one is checked against.
    const ProgramRun replaced = runProgram(QStringLiteral("bildbetrachter"),
                                           QStringList{QStringLiteral("--ersetzen")} + arguments);
    EXPECT_EQ(replaced.exitCode, 0) << replaced.errors.toStdString();
    EXPECT_EQ(pageCount(out), 1);
}

TEST(CommandLinePrintHelp, listsThePrintOptions) {
    const ProgramRun run = runProgram(QStringLiteral("bildbetrachter"), {QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    // Each entry pairs an option with its value's placeholder, so renaming either one fails. The
    // list is decoded as UTF-8 because of the umlaut in BLÄTTER_QUER.
    for (const char* option : {"--pdf AUSGABE.pdf", "--drucken", "--text TEXT", "--schrift FAMILIE",
                               "--groesse PUNKT", "--stil STIL", "--postkarten",
                               "--plakat BLÄTTER_QUER", "--schnittmarken", "--ersetzen"}) {
        EXPECT_TRUE(run.output.contains(QString::fromUtf8(option))) << option;
    }
}

}  // namespace
