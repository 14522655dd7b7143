/*
 * Words what a PrintNote reports about printing, the print system and PDF files. The note's kind
 * picks the sentence, and its other fields fill the gaps, with a meaning that can change from kind
 * to kind. A note can hold further notes as its causes; they are worded by the same function and
 * set into the outer sentence. IPP statuses become short clauses for parentheses, system errors go
 * through FileMessages, and a failure gets a closing sentence on top. Nothing is stored between
 * calls.
 */
#include "messages/outputmessages.h"

#include "messages/filemessages.h"
#include "messages/fontmessages.h"
#include "printing/printnote.h"

#include <QLocale>

#include <cmath>

namespace {

using Kind = PrintNote::Kind;

/// The IPP statuses the program words itself (RFC 8011, 13.1), by their numbers.
enum Status : int {
    kBadRequest = 0x0400,
    kForbidden = 0x0401,
    kNotAuthenticated = 0x0402,
    kNotAuthorized = 0x0403,
    kNotPossible = 0x0404,
    kTimeout = 0x0405,
    kNotFound = 0x0406,
    kGone = 0x0407,
    kRequestEntityTooLarge = 0x0408,
    kDocumentFormatNotSupported = 0x040A,
    kServiceUnavailable = 0x0502,
    kDeviceError = 0x0504,
    kTemporaryError = 0x0505,
    kNotAcceptingJobs = 0x0506,
    kBusy = 0x0507,
    kJobCanceled = 0x0508,
    kPrinterDeactivated = 0x050A,
    kTooManyJobs = 0x050B,
    // One of CUPS's own statuses, outside the 0x04xx and 0x05xx ranges of the others.
    kAuthenticationCanceled = 0x1000,
};

// Where a request to a queue fails with one of these, the callers replace their whole sentence
// with that of queueGone(), as the cause in parentheses would only say the same again.
bool queueIsGone(int status) {
    return status == kNotFound || status == kGone;
}

// Brings its own space and parentheses, so that without a message the sentence closes cleanly:
// "ist angehalten." against "ist angehalten (Papierstau)."
QString stateDetail(const QString& stateMessage) {
    return stateMessage.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(stateMessage);
}

// Calls text() again for the inner note, so causes may have causes of their own; the recursion
// ends at a note whose kind words none. A missing cause gives an empty string instead of a read
// past the end.
QString cause(const PrintNote& note, std::size_t i) {
    return i < note.causes.size() ? OutputMessages::text(note.causes[i]) : QString();
}

QString pdfSaved(const QString& path) {
    return QStringLiteral("Der Ausdruck wurde als PDF-Datei „%1“ gespeichert.").arg(path);
}

QString queueGone(const QString& printer) {
    return QStringLiteral("Den Drucker „%1“ gibt es nicht mehr.").arg(printer);
}

/// The destination a note names.
QString destination(const PrintNote& note) {
    // For a preview or a PDF file fixed words take the place of the printer's name. The switch
    // only breaks for a named printer, whose name is returned below.
    switch (note.target) {
        case PrintNote::Target::Named:
            break;
        case PrintNote::Target::Preview:
            return QStringLiteral("Druckvorschau");
        case PrintNote::Target::PdfForPicture:
            return QStringLiteral("PDF-Datei");
    }
    return note.printer;
}

QString cellsBelowDot(const PrintNote& note) {
    const QLocale german(QLocale::German, QLocale::Germany);
    // A point is 1/72 inch and an inch 25.4 mm, so an area 576 points wide is given as 203 mm
    // (203.2 without decimals).
    constexpr double kMillimetresPerPoint = 25.4 / 72.0;
    // The scale is two corners, and an axis may run either way; hence the absolute differences
    // below. From (-320, 200) to (320, 0) the grid is 640 × 200 fields. The binding needs exactly
    // four values in `scale`.
    const auto& [x1, y1, x2, y2] = note.scale;
    // 'g' with 12 digits writes whole field counts without decimals and keeps the fraction of
    // others. `count` is the dpi number here, with `detail` set before it. All seven values go
    // into one arg() call, so a "%2" within the path is left as it is.
    return QStringLiteral(
               "Das Bild „%1“ ist zu groß für eine Seite: Sein Raster von %2 × %3 "
               "Feldern gäbe auf dem druckbaren Bereich von %4 × %5 mm (%6, %7 dpi) "
               "Felder, die kleiner als ein Druckpunkt sind.")
        .arg(note.path, german.toString(std::abs(x2 - x1), 'g', 12),
             german.toString(std::abs(y2 - y1), 'g', 12),
             german.toString(note.area.width() * kMillimetresPerPoint, 'f', 0),
             german.toString(note.area.height() * kMillimetresPerPoint, 'f', 0), note.detail,
             QString::number(note.count));
}

}  // namespace

namespace OutputMessages {

// Returns a clause without capital or full stop, because text() sets it in parentheses inside a
// sentence. `status` is a plain int, so numbers outside the enum are expected and end in the
// fallback.
QString cupsReason(int status, const QString& cupsText) {
    switch (status) {
        case kBadRequest:
            return QStringLiteral("der Druckdienst versteht die Anfrage nicht");
        // Statuses that come to the same thing for the reader share one wording here and below.
        case kForbidden:
        case kNotAuthorized:
            return QStringLiteral("der Druckdienst erlaubt es nicht");
        case kNotAuthenticated:
            return QStringLiteral("der Druckdienst verlangt eine Anmeldung");
        case kAuthenticationCanceled:
            return QStringLiteral("die Anmeldung beim Druckdienst wurde abgebrochen");
        case kNotPossible:
            return QStringLiteral("der Druckdienst kann das nicht");
        case kTimeout:
            return QStringLiteral("die Übertragung hat zu lange gedauert");
        case kNotFound:
        case kGone:
            return QStringLiteral("den Drucker gibt es nicht mehr");
        case kRequestEntityTooLarge:
            return QStringLiteral("der Druckauftrag ist zu groß");
        case kDocumentFormatNotSupported:
            return QStringLiteral("der Drucker nimmt keine PDF-Dateien an");
        case kServiceUnavailable:
        case kTemporaryError:
            return QStringLiteral("der Druckdienst ist gerade nicht verfügbar");
        case kDeviceError:
            return QStringLiteral("das Gerät meldet einen Fehler");
        case kNotAcceptingJobs:
        case kPrinterDeactivated:
            return QStringLiteral("der Drucker nimmt zurzeit keine Druckaufträge an");
        case kBusy:
        case kTooManyJobs:
            return QStringLiteral("der Drucker ist ausgelastet");
        case kJobCanceled:
            return QStringLiteral("der Druckauftrag wurde abgebrochen");
        default:
            break;
    }
    // Four hexadecimal digits filled up with zeros, the way the enum above writes them: 1281
    // becomes "0501" and is shown as 0x0501.
    const QString number = QStringLiteral("%1").arg(status, 4, 16, QLatin1Char('0'));
    if (cupsText.isEmpty())
        return QStringLiteral("CUPS meldet den Status 0x%1").arg(number);
    // CUPS's own text is quoted, as it may be in another language than the sentence around it.
    return QStringLiteral("CUPS meldet „%1“, Status 0x%2").arg(cupsText, number);
}

QString text(const PrintNote& note) {
    // Worked out for every note, but used only by the kinds that put a print system's status in
    // parentheses; elsewhere `detail` has other uses and this result is dropped.
    const QString why = cupsReason(note.status, note.detail);
    switch (note.kind) {
        case Kind::None:
            return {};
        // `detail` already is the whole message here and passes through unchanged.
        case Kind::Reported:
            return note.detail;
        case Kind::JobHanded:
            return QStringLiteral("Der Druckauftrag Nr. %1 wurde an den Drucker „%2“ übergeben.")
                .arg(QString::number(note.job), note.printer);
        case Kind::SavedAsPdf:
            return pdfSaved(note.path);
        case Kind::SavedBeside:
            return QStringLiteral(
                       "Der Ausdruck wurde als PDF-Datei „%1“ gespeichert, da es „%2“ schon gibt.")
                .arg(note.path, note.otherPath);
        // The cause comes first as a sentence of its own, then the same words as for a plain PDF:
        // "Es ist kein Drucker eingerichtet. Der Ausdruck wurde als PDF-Datei „/x.pdf“
        // gespeichert."
        case Kind::SavedForWantOfPrinter:
            return QStringLiteral("%1 %2").arg(cause(note, 0), pdfSaved(note.path));
        // Needs two causes in this order, since "deshalb" in the last sentence refers back to
        // both.
        case Kind::SavedInDocuments:
            return QStringLiteral(
                       "%1 %2 Der Ausdruck wurde deshalb im Ordner für Dokumente als "
                       "PDF-Datei „%3“ gespeichert.")
                .arg(cause(note, 0), cause(note, 1), note.path);
        case Kind::Cancelled:
            return QStringLiteral("Der Druck wurde abgebrochen.");
        case Kind::NoPrinterSetUp:
            return QStringLiteral("Es ist kein Drucker eingerichtet.");
        case Kind::NoPrinterChosen:
            return QStringLiteral("Es ist kein Drucker ausgewählt.");
        case Kind::NoLibrary:
            return QStringLiteral("Die Druckbibliothek libcups lässt sich nicht laden (%1).")
                .arg(note.detail);
        case Kind::LibraryIncomplete:
            return QStringLiteral(
                       "Die Druckbibliothek libcups lässt sich nicht laden (ihr fehlt eine "
                       "Funktion: %1).")
                .arg(note.detail);
        case Kind::PrintSystemUnreachable:
            return QStringLiteral("Der Druckdienst CUPS ist nicht erreichbar („%1“).")
                .arg(note.detail);
        // `count` is the number of seconds waited.
        case Kind::PrintSystemSilent:
            return QStringLiteral(
                       "Der Druckdienst CUPS antwortet nicht („%1“, %2 Sekunden ohne Antwort).")
                .arg(note.detail, QString::number(note.count));
        case Kind::QueuesNotListed:
            return QStringLiteral("Der Druckdienst CUPS gibt seine Drucker nicht an (%1).")
                .arg(why);
        case Kind::PrinterNotFound:
            // Tested before the general sentence, here and for the three job kinds below: with
            // status 0x0406 or 0x0407 the reader learns that the printer no longer exists, not
            // that it is out of reach.
            if (queueIsGone(note.status))
                return queueGone(note.printer);
            return QStringLiteral("Der Drucker „%1“ ist nicht erreichbar (%2).")
                .arg(note.printer, why);
        // `detail` is the printer's state message here and may be empty.
        case Kind::PrinterStopped:
            return QStringLiteral("Der Drucker „%1“ ist angehalten%2.")
                .arg(note.printer, stateDetail(note.detail));
        case Kind::PrinterNotAccepting:
            return QStringLiteral("Der Drucker „%1“ nimmt keine Druckaufträge an%2.")
                .arg(note.printer, stateDetail(note.detail));
        case Kind::JobNotAccepted:
            if (queueIsGone(note.status))
                return queueGone(note.printer);
            return QStringLiteral("Der Drucker „%1“ nimmt den Druckauftrag nicht an (%2).")
                .arg(note.printer, why);
        case Kind::JobNotTransferred:
            if (queueIsGone(note.status))
                return queueGone(note.printer);
            return QStringLiteral(
                       "Der Druckauftrag lässt sich nicht an den Drucker „%1“ übertragen (%2).")
                .arg(note.printer, why);
        case Kind::JobRejected:
            if (queueIsGone(note.status))
                return queueGone(note.printer);
            return QStringLiteral("Der Drucker „%1“ hat den Druckauftrag abgelehnt (%2).")
                .arg(note.printer, why);
        // What follows the colon is a whole sentence with its own full stop, so the pattern ends
        // without one.
        case Kind::JobNotHandedOver:
            return QStringLiteral("Der Druckauftrag für den Drucker „%1“ wurde nicht übergeben: %2")
                .arg(note.printer, cause(note, 0));
        case Kind::JobNotPrepared:
            return QStringLiteral(
                       "Der Druckauftrag für den Drucker „%1“ lässt sich nicht vorbereiten: %2")
                .arg(note.printer, cause(note, 0));
        case Kind::SpoolFolderMissing:
            return QStringLiteral(
                       "Den Ordner für Zwischendateien „%1“ gibt es nicht (die Umgebung "
                       "nennt ihn in TMPDIR).")
                .arg(note.folder);
        // `error` is an errno value. Access::Write, here and for the other files written below,
        // makes a missing permission read as one to write.
        case Kind::SpoolNotCreated:
            return QStringLiteral(
                       "Im Ordner für Zwischendateien „%1“ lässt sich die Druckdatei nicht "
                       "anlegen. %2")
                .arg(note.folder,
                     FileMessages::systemReason(note.error, FileMessages::Access::Write));
        case Kind::SpoolIncomplete:
            return QStringLiteral("Die Druckdatei „%1“ ließ sich nicht vollständig schreiben. %2")
                .arg(note.path,
                     FileMessages::systemReason(note.error, FileMessages::Access::Write));
        case Kind::SpoolWithoutEnd:
            return QStringLiteral("Die Druckdatei „%1“ ist unvollständig: ihr fehlt das Ende.")
                .arg(note.path);
        case Kind::SpoolUnreadable:
            return QStringLiteral("Die Druckdatei für den Drucker „%1“ lässt sich nicht lesen.")
                .arg(note.printer);
        case Kind::PreviewNotPainted:
            return QStringLiteral("Die Druckvorschau lässt sich nicht zeichnen.");
        case Kind::PdfNotBegun:
            return QStringLiteral("Die PDF-Ausgabe lässt sich nicht beginnen.");
        case Kind::PdfPartsNotJoined:
            return QStringLiteral(
                "Die Teile der Seite lassen sich nicht zu einer Seite der PDF-Ausgabe "
                "zusammenfügen.");
        // The reason is optional; without it the sentence has to end in a full stop instead of a
        // colon.
        case Kind::FormNotPlaced:
            if (note.detail.isEmpty())
                return QStringLiteral(
                    "Die Seite mit den vier Karten lässt sich nicht zusammensetzen.");
            return QStringLiteral(
                       "Die Seite mit den vier Karten lässt sich nicht zusammensetzen: %1")
                .arg(note.detail);
        case Kind::PdfFolderNotWritable:
            return QStringLiteral("In den Ordner „%1“ kann keine PDF-Datei geschrieben werden. %2")
                .arg(note.folder,
                     FileMessages::systemReason(note.error, FileMessages::Access::Write));
        // `path` and `otherPath` are the first and last of the names tried here, not files that
        // were saved.
        case Kind::PdfNamesTaken:
            return QStringLiteral(
                       "Im Ordner „%1“ sind alle Namen von „%2“ bis „%3“ schon vergeben.")
                .arg(note.folder, note.path, note.otherPath);
        case Kind::PdfNotWritable:
            return QStringLiteral("Die PDF-Datei „%1“ kann nicht geschrieben werden. %2")
                .arg(note.path,
                     FileMessages::systemReason(note.error, FileMessages::Access::Write));
        // Joins two notes of equal rank, in their order.
        case Kind::Both:
            return QStringLiteral("%1 %2").arg(cause(note, 0), cause(note, 1));
        case Kind::NoPrinterNoPdf:
            return QStringLiteral(
                       "Es ist kein Drucker eingerichtet, und der Ausdruck kann nicht als "
                       "PDF-Datei gespeichert werden. %1")
                .arg(cause(note, 0));
        case Kind::NoPdfEither:
            return QStringLiteral(
                       "%1 Der Ausdruck kann auch nicht als PDF-Datei gespeichert werden. %2")
                .arg(cause(note, 0), cause(note, 1));
        // The corners are shown as they were set, unlike the differences in cellsBelowDot(), so
        // that the reader can see which two coincide. destination() is used because a preview or a
        // PDF file can have such a scale as well.
        case Kind::ScaleWithoutArea:
            return QStringLiteral(
                       "Der Maßstab (%1, %2)-(%3, %4) des Druckers „%5“ hat keine Fläche.")
                .arg(QString::number(note.scale[0]), QString::number(note.scale[1]),
                     QString::number(note.scale[2]), QString::number(note.scale[3]),
                     destination(note));
        case Kind::CellsBelowDot:
            return cellsBelowDot(note);
        // `count` is the limit of characters, written with German grouping: 50000 as "50.000". A
        // set `family` adds why its bold letters count twice, which explains a limit met sooner
        // than expected. The parentheses around the choice are needed, as + binds tighter than ?:.
        case Kind::TooManyTexts:
            return QStringLiteral(
                       "Das Bild „%1“ ist zu groß für eine Seite: Auf ihr stünden mehr "
                       "als %2 Zeichen, mehr als ein Druckauftrag fassen kann.")
                       .arg(note.path,
                            QLocale(QLocale::German, QLocale::Germany).toString(note.count)) +
                   (note.family.isEmpty()
                        ? QString()
                        : QLatin1Char(' ') + FontMessages::madeUpBold(note.family));
        case Kind::NothingToPrint:
            return QStringLiteral(
                "Es gibt nichts zu drucken: seit dem letzten Ausdruck wurde nichts ausgegeben.");
    }
    // Only for a value outside the cases above; with no default in the switch, a compiler can warn
    // of a kind that was left out.
    return {};
}

QString failure(const PrintNote& note) {
    // These two already are complete: one says itself that there is nothing to print, the other
    // was worded by the surface, which the closing sentence might repeat.
    if (note.kind == Kind::NothingToPrint || note.kind == Kind::Reported)
        return text(note);
    return text(note) + QStringLiteral(" Es wurde nichts gedruckt.");
}

}  // namespace OutputMessages
