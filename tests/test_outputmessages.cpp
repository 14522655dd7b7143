// What the printer, the print system and the PDF files report, in the program's own German
// words: CUPS's English text appears only, quoted, for a status the program does not know.

#include "messages/outputmessages.h"
#include "printing/printnote.h"

#include <QString>

#include <cerrno>

#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;
using Kind = PrintNote::Kind;

// One row of the wording table. The kind picks the sentence and the status picks the reason put in
// brackets at its end, except that a status for a missing queue replaces the whole sentence.
// Google Test needs the names to be unique within the suite and made of letters, digits and
// underscores.
struct CupsStatusCase {
    const char* name;
    Kind kind;
    int status;
    /// The whole text for the queue "Büro %1", CUPS having said "%2 went wrong".
    const char* text;
};

// Holds no state or set-up. It only ties the row type to the suite name, which TEST_P and the
// instantiation below must both repeat.
class CupsStatusWording : public testing::TestWithParam<CupsStatusCase> {};

// The queue name and the detail carry "%1" and "%2" on purpose, because text put into a message
// must never be taken for a place marker itself. Filling "„%1“ (%2)" with one QString::arg call
// after another would first give "„Büro %1“ (%2)", and the second call would then put the detail
// into the queue's name. The expected text is UTF-8 in the source, hence fromUtf8 for its umlauts
// and quotation marks.
TEST_P(CupsStatusWording, isTheProgramsOwnForTheStatusesItKnows) {
    const CupsStatusCase& c = GetParam();
    PrintNote note(c.kind, QStringLiteral("Büro %1"));
    note.status = c.status;
    note.detail = QStringLiteral("%2 went wrong");
    EXPECT_EQ(OutputMessages::text(note), QString::fromUtf8(c.text));
}

// The rows for 0x0406 use three different kinds and expect one and the same sentence, so there the
// status outweighs the kind. For the other known statuses the kind's sentence stays and CUPS's
// detail must not show up. In the last two rows the number is expected as four lower-case hex
// digits with a leading zero: 0x04FF becomes "0x04ff".
INSTANTIATE_TEST_SUITE_P(
    Statuses, CupsStatusWording,
    testing::Values(
        // A queue deleted after it was chosen: CUPS answers "not found" or "gone".
        CupsStatusCase{"queueNotFound", Kind::PrinterNotFound, 0x0406,
                       "Den Drucker „Büro %1“ gibt es nicht mehr."},
        CupsStatusCase{"queueGone", Kind::PrinterNotFound, 0x0407,
                       "Den Drucker „Büro %1“ gibt es nicht mehr."},
        CupsStatusCase{"queueGoneWhenTheJobIsMade", Kind::JobNotAccepted, 0x0406,
                       "Den Drucker „Büro %1“ gibt es nicht mehr."},
        CupsStatusCase{"queueGoneWhileSending", Kind::JobNotTransferred, 0x0406,
                       "Den Drucker „Büro %1“ gibt es nicht mehr."},
        CupsStatusCase{"notAuthorized", Kind::PrinterNotFound, 0x0403,
                       "Der Drucker „Büro %1“ ist nicht erreichbar (der Druckdienst erlaubt es "
                       "nicht)."},
        CupsStatusCase{"notAuthenticated", Kind::JobNotAccepted, 0x0402,
                       "Der Drucker „Büro %1“ nimmt den Druckauftrag nicht an (der Druckdienst "
                       "verlangt eine Anmeldung)."},
        CupsStatusCase{"notAcceptingJobs", Kind::JobNotAccepted, 0x0506,
                       "Der Drucker „Büro %1“ nimmt den Druckauftrag nicht an (der Drucker "
                       "nimmt zurzeit keine Druckaufträge an)."},
        CupsStatusCase{"serviceUnavailable", Kind::JobNotTransferred, 0x0502,
                       "Der Druckauftrag lässt sich nicht an den Drucker „Büro %1“ übertragen "
                       "(der Druckdienst ist gerade nicht verfügbar)."},
        CupsStatusCase{"formatNotSupported", Kind::JobRejected, 0x040A,
                       "Der Drucker „Büro %1“ hat den Druckauftrag abgelehnt (der Drucker nimmt "
                       "keine PDF-Dateien an)."},
        CupsStatusCase{"timeout", Kind::JobRejected, 0x0405,
                       "Der Drucker „Büro %1“ hat den Druckauftrag abgelehnt (die Übertragung "
                       "hat zu lange gedauert)."},
        CupsStatusCase{"forbiddenToList", Kind::QueuesNotListed, 0x0401,
                       "Der Druckdienst CUPS gibt seine Drucker nicht an (der Druckdienst "
                       "erlaubt es nicht)."},
        // Statuses the program has no words for keep CUPS's, quoted, with their number.
        CupsStatusCase{"internalError", Kind::JobRejected, 0x0500,
                       "Der Drucker „Büro %1“ hat den Druckauftrag abgelehnt (CUPS meldet „%2 "
                       "went wrong“, Status 0x0500)."},
        CupsStatusCase{"unassigned", Kind::PrinterNotFound, 0x04FF,
                       "Der Drucker „Büro %1“ ist nicht erreichbar (CUPS meldet „%2 went "
                       "wrong“, Status 0x04ff)."}),
    testcases::caseName);

// The closing sentence comes from failure(), which adds it after the note's own text. The stopped
// printer has a detail but no status set here, and its detail appears in brackets without the CUPS
// wording or a number.
TEST(OutputMessages, aFailureEndsSayingNothingWasPrinted) {
    PrintNote stopped(Kind::PrinterStopped, QStringLiteral("bb-pdf"));
    stopped.detail = QStringLiteral("Papier %1 fehlt");
    EXPECT_EQ(OutputMessages::failure(stopped),
              QStringLiteral("Der Drucker „bb-pdf“ ist angehalten (Papier %1 fehlt). Es wurde "
                             "nichts gedruckt."));
    // Where nothing was to be printed, there is nothing to end with.
    EXPECT_EQ(OutputMessages::failure(PrintNote(Kind::NothingToPrint)),
              QStringLiteral("Es gibt nichts zu drucken: seit dem letzten Ausdruck wurde nichts "
                             "ausgegeben."));
}

// The causes are told in list order, each as full sentences, and the note's own sentence comes
// last because its "deshalb" refers back to them. The folder's errno value EACCES becomes a German
// sentence of its own. The markers inside the folder and the path must again come through
// unchanged.
TEST(OutputMessages, notesOfSeveralCausesTellThemInTurn) {
    PrintNote folder(Kind::PdfFolderNotWritable);
    folder.folder = QStringLiteral("/bilder/%1");
    folder.error = EACCES;
    PrintNote saved(Kind::SavedInDocuments);
    saved.path = QStringLiteral("/home/u/Dokumente/a%2.dov.pdf");
    saved.causes = {PrintNote(Kind::NoPrinterSetUp), folder};
    EXPECT_EQ(OutputMessages::text(saved),
              QStringLiteral("Es ist kein Drucker eingerichtet. In den Ordner „/bilder/%1“ kann "
                             "keine PDF-Datei geschrieben werden. Es fehlt die Berechtigung zum "
                             "Schreiben. Der Ausdruck wurde deshalb im Ordner für Dokumente als "
                             "PDF-Datei „/home/u/Dokumente/a%2.dov.pdf“ gespeichert."));
}

}  // namespace
