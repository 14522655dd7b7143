// What the user is told of a print: what the window tells once a print is over and whether it
// warns, the preview's facts line, and the messages with typed texts and file names as they are.

#include "messages/printmessages.h"
#include "printing/letterfit.h"
#include "printing/printcommand.h"
#include "printing/printnote.h"
#include "printing/printreport.h"
#include "printing/printrequest.h"
#include "support/fixturefolder.h"
#include "support/graphicbytes.h"
#include "support/printers.h"
#include "support/recordingprintersurface.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

using Kind = PrintKind;
using ProblemKind = PrintProblem::Kind;

/// Letters whose ink spans `across` × `down` points per point of size, as an outline font's do.
LetterFit::Span inkPerPoint(double across, double down) {
    // The factors are captured by value, so the returned function stays usable after this call has
    // ended. With 0.6 and 1.2, letters of 10 points measure 6 × 12.
    return [=](double points) { return QSizeF(across * points, down * points); };
}

// Font and style are fixed, so that a case varies only the text and the size.
PrintRequest request(const QString& rawText, const QString& size) {
    return {rawText, QStringLiteral("Arial"), size, QStringLiteral("normal")};
}

// The data is appended as given and not checked against rowBytes; the caller passes the same row
// length to both.
QByteArray graphic(std::uint8_t rowBytes, const QByteArray& data) {
    return GraphicBytes::header(rowBytes) + data;
}

struct FactsCase {
    const char* name;
    QString family;
    // Width and height of one cell in points, shown in the message with one decimal and a comma.
    QSizeF cell;
    double letterPoints;
    PrintReport report;
    QString facts;
};

class PrintPreviewFacts : public testing::TestWithParam<FactsCase> {};

TEST_P(PrintPreviewFacts, sayWhatPrintsInGerman) {
    const FactsCase& c = GetParam();
    // The letter fit is built here from the cell and the size, so the verdict on overlapping comes
    // from LetterFit and not from the case.
    EXPECT_EQ(PrintMessages::previewFacts(
                  c.family, LetterFit(c.cell, c.letterPoints, inkPerPoint(0.6, 1.2)), c.report),
              c.facts);
}

// A report of a page with two copies across, the second starting at 136 of 272 units. Only the
// number of marks drawn varies.
PrintReport marks(int drawn) {
    PrintReport report;
    report.pageExtent = 272;
    report.copyOffset = 136;
    report.cutMarks = true;
    report.cutMarksDrawn = drawn;
    return report;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, PrintPreviewFacts,
    testing::Values(
        FactsCase{"fits",
                  "DejaVu Sans",
                  {10, 12.25},
                  10,
                  {},
                  "Es druckt „DejaVu Sans“ in 10 Punkt; eine Zelle misst 10,0 × 12,3 Punkt."},
        FactsCase{"overlaps",
                  "Nimbus Roman",
                  {7.2, 9},
                  10,
                  {},
                  "Es druckt „Nimbus Roman“ in 10 Punkt; eine Zelle misst 7,2 × 9,0 Punkt. Die "
                  "Buchstaben sind größer als die Zellen und laufen ineinander; passend wären "
                  "höchstens 7,5 Punkt: Rechtsklick auf die Größe."},
        FactsCase{"noSizeFits",
                  "DejaVu Sans",
                  {0.2, 0.3},
                  6.5,
                  {},
                  "Es druckt „DejaVu Sans“ in 6,5 Punkt; eine Zelle misst 0,2 × 0,3 Punkt. Die "
                  "Buchstaben sind größer als die Zellen und laufen ineinander; nicht einmal 0,5 "
                  "Punkt passen: Das Bild hat zu viele Zellen für die Seite."},
        FactsCase{"allCutMarks",
                  "DejaVu Sans",
                  {20, 20},
                  10,
                  marks(4),
                  "Es druckt „DejaVu Sans“ in 10 Punkt; eine Zelle misst 20,0 × 20,0 Punkt. "
                  "Schnittmarken: alle 4."},
        FactsCase{"familyWithPlaceMarkers",
                  "Schrift %1 %2",
                  {20, 20},
                  12.5,
                  {},
                  "Es druckt „Schrift %1 %2“ in 12,5 Punkt; eine Zelle misst 20,0 × 20,0 Punkt."}));

// ---------------------------------------------------------------------------------------------
// What the user is told keeps typed texts and file names as they are, place markers included.

struct MessageTextCase {
    const char* name;
    /// The picture's name in the fixture folder; written there unless `missing`.
    QString fileName;
    bool missing;
    // The size as typed, not a number, since a refused text must be quoted unchanged.
    QString sizeText;
    /// The whole message: the text before the selected path, and after it; without `before`
    /// the message does not name the path.
    std::optional<QString> before;
    QString after;
};

class PrintMessageText : public testing::TestWithParam<MessageTextCase> {};

TEST_P(PrintMessageText, keepsTypedTextsAndNamesAsTheyAre) {
    const MessageTextCase& c = GetParam();
    FixtureFolder folder;
    PrintPicture picture;
    // A missing picture gets only its path and no file, so that opening it fails; any other is
    // written with rows of 16 bytes.
    const QString path = c.missing
                             ? folder.filePath(c.fileName)
                             : folder.write(c.fileName, graphic(16, GraphicBytes::data(16, {})));
    picture.file = PictureFile::fromPath(path);
    RecordingPrinterSurface printer;
    const auto result = PrintCommand::run(
        Kind::SingleSheet, request(QStringLiteral("A"), c.sizeText), picture, false, printer);
    // The streamed text is evaluated only when the assertion fails, and then the result does hold
    // a value to read.
    ASSERT_FALSE(result) << "status " << static_cast<int>(result.value().status);
    // The path depends on the fixture folder and is known only now, so it is put between the two
    // parts of the expected text.
    const QString expected = c.before ? *c.before + path + c.after : c.after;
    EXPECT_EQ(PrintMessages::message(result.error(), path), expected);
}

// Each case has one reason to fail: the bad sizes come with a picture that exists, the missing
// pictures with a valid size of 10. The markers stand in the typed size or in the file name, the
// two places where a user's own text enters the message.
INSTANTIATE_TEST_SUITE_P(
    PlaceMarkers, PrintMessageText,
    testing::Values(
        MessageTextCase{"sizeTooLarge", "a.dov", false, "2000 %1", std::nullopt,
                        "Die Schriftgröße „2000 %1“ ist zu groß: höchstens 1638 Punkt sind "
                        "möglich."},
        MessageTextCase{"sizeNotANumber", "a.dov", false, "%2%1", std::nullopt,
                        "Die Schriftgröße „%2%1“ ist keine Zahl über 0. Bitte eine Größe in "
                        "Punkt wählen, zum Beispiel 10."},
        MessageTextCase{"missingFile", "bild%1%2.dov", true, "10", "Die Datei „",
                        "“ kann nicht geöffnet werden. Die Datei ist nicht vorhanden."},
        MessageTextCase{"missingFileNumbered", "%1 (%2).dov", true, "10", "Die Datei „",
                        "“ kann nicht geöffnet werden. Die Datei ist nicht vorhanden."}));

TEST(PrintMessageText, anUnknownSystemErrorKeepsItsNumberAndText) {
    PrintProblem problem;
    problem.kind = ProblemKind::File;
    problem.file = FileError::fromErrno(FileError::Kind::OpenFailed, 4095);
    const QString message = PrintMessages::message(problem, QStringLiteral("/b/%1.dov"));
    // Only the beginning is compared, because the text in the brackets comes from the system and
    // can differ between platforms. The marker in the path must survive next to the inserted error
    // number.
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("Die Datei „/b/%1.dov“ kann nicht geöffnet "
                                          "werden. Systemfehler 4095 (")))
        << message.toStdString();
}

using Outcome = PrinterSurface::Outcome;
using Status = Outcome::Status;
using NoteKind = PrintNote::Kind;

// Arguments left out stay empty, or 0 for the job, so a case states only what its message uses.
PrintNote note(NoteKind kind, const QString& printer = {}, const QString& path = {}, int job = 0) {
    PrintNote made(kind, printer);
    made.path = path;
    made.job = job;
    return made;
}

struct ShownCase {
    const char* name;
    // Holds either the outcome of a print that reached the surface or the problem that stopped it
    // before; both go through the same call to shown.
    Result<Outcome, PrintProblem> result;
    /// Empty: no box at all.
    QString text;
    bool warning;
};

class PrintMessagesShown : public testing::TestWithParam<ShownCase> {};

TEST_P(PrintMessagesShown, tellsWhatBecameOfThePrint) {
    const ShownCase& c = GetParam();
    // The selected picture's path is the same for all cases and differs from the PDF's path in
    // savedAsPdf, so mixing up the two would show in the text.
    const PrintMessages::Shown shown = PrintMessages::shown(c.result, QStringLiteral("/b/%1.dov"));
    EXPECT_EQ(shown.text, c.text);
    EXPECT_EQ(shown.warning, c.warning);
}

// Only a failed outcome and a problem warn; a cancelled print does not, with or without a note.
// Printed and Discarded each appear once with a note and once without, and without one the text
// stays empty. A default PrintProblem stands for no picture being selected.
INSTANTIATE_TEST_SUITE_P(
    Ends, PrintMessagesShown,
    testing::Values(
        ShownCase{
            "handedOver",
            Outcome{Status::Printed, note(NoteKind::JobHanded, QStringLiteral("Büro %1"), {}, 7)},
            QStringLiteral("Der Druckauftrag Nr. 7 wurde an den Drucker „Büro %1“ übergeben."),
            false},
        ShownCase{"printedSilently", Outcome{Status::Printed, {}}, {}, false},
        ShownCase{"savedAsPdf",
                  Outcome{Status::SavedAsPdf,
                          note(NoteKind::SavedAsPdf, {}, QStringLiteral("/b/%1.pdf"))},
                  QStringLiteral("Der Ausdruck wurde als PDF-Datei „/b/%1.pdf“ gespeichert."),
                  false},
        ShownCase{"cancelledInTheDialog", Outcome{Status::Discarded, note(NoteKind::Cancelled)},
                  QStringLiteral("Der Druck wurde abgebrochen."), false},
        ShownCase{"cancelledInTheProgress", Outcome{Status::Discarded, {}}, {}, false},
        ShownCase{"failed",
                  Outcome{Status::Failed, note(NoteKind::PrinterStopped, QStringLiteral("bb-pdf"))},
                  QStringLiteral("Der Drucker „bb-pdf“ ist angehalten. Es wurde nichts gedruckt."),
                  true},
        ShownCase{"stoppedBeforeThePrinter", PrintProblem{},
                  QStringLiteral("Es ist keine Bilddatei ausgewählt. Bitte zuerst eine Datei in "
                                 "der Liste anklicken."),
                  true}),
    testcases::caseName);

}  // namespace
