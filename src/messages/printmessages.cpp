/*
 * Turns the results of printing into German sentences and words a poster's sheets and plan page.
 * The result of a print goes through shown(), which takes message() for a print that stopped with
 * a problem and outcome() for one that yielded an outcome; texts about the file and the printer's
 * notes come from FileMessages and OutputMessages. For a poster, wordPoster() stores functions in
 * the request that are called later, when the labels and the plan are needed.
 */
#include "messages/printmessages.h"

#include "messages/filemessages.h"
#include "messages/letterfitmessages.h"
#include "messages/outputmessages.h"
#include "printing/cutmarks.h"
#include "printing/letterfit.h"
#include "printing/patterntext.h"
#include "printing/posterplan.h"
#include "printing/printcommand.h"
#include "printing/printfont.h"
#include "printing/printproblem.h"
#include "printing/printreport.h"

#include <QLocale>
#include <QStringList>

namespace PrintMessages {

QString message(const PrintProblem& problem, const QString& selectedPath) {
    switch (problem.kind) {
        case PrintProblem::Kind::NoPicture:
            return QStringLiteral(
                "Es ist keine Bilddatei ausgewählt. Bitte zuerst eine Datei in der Liste "
                "anklicken.");
        case PrintProblem::Kind::TextTooLong:
            return QStringLiteral(
                       "Der Drucktext ist zu lang: Er ergibt %1 Druckzeichen (Leerzeichen als "
                       "„#“ mitgezählt), höchstens %2 sind möglich.")
                .arg(QString::number(problem.count), QString::number(PatternText::kMaxLength));
        case PrintProblem::Kind::SizeNotPositive:
            return QStringLiteral(
                       "Die Schriftgröße „%1“ ist keine Zahl über 0. Bitte eine Größe in Punkt "
                       "wählen, zum Beispiel 10.")
                .arg(problem.sizeText);
        // One arg() call with both values: in a chain of calls, a "%2" in `sizeText` would be
        // taken for the place of the next value.
        case PrintProblem::Kind::SizeTooLarge:
            return QStringLiteral(
                       "Die Schriftgröße „%1“ ist zu groß: höchstens %2 Punkt sind möglich.")
                .arg(problem.sizeText, QString::number(PrintFont::kMaxSize));
        case PrintProblem::Kind::File:
            return FileMessages::message(problem.file, selectedPath);
        case PrintProblem::Kind::PosterNotLaid:
            return QStringLiteral(
                       "Ein Plakat mit %1 Blättern nebeneinander lässt sich aus diesem Bild nicht "
                       "anlegen: Die Überlappung ist größer als ein Blatt, oder es würden mehr als "
                       "%2 Reihen von Blättern. Bitte weniger Überlappung oder mehr Blätter "
                       "nebeneinander wählen.")
                .arg(QString::number(problem.count), QString::number(PosterPlan::kMaxDown));
        // Worded after the switch, because the printer's own note may turn out empty and then
        // needs a substitute.
        case PrintProblem::Kind::Printer:
            break;
    }
    // shown() passes this text on with a warning, so it must not be empty even where
    // OutputMessages has nothing to say.
    const QString reported = OutputMessages::failure(problem.printer);
    return reported.isEmpty() ? QStringLiteral("Der Drucker hat einen Fehler gemeldet.") : reported;
}

// Failed is the one status worded by failure(); every other one goes through text(), which may
// leave nothing to tell.
QString outcome(const PrinterSurface::Outcome& outcome) {
    return outcome.status == PrinterSurface::Outcome::Status::Failed
               ? OutputMessages::failure(outcome.note)
               : OutputMessages::text(outcome.note);
}

Shown shown(const Result<PrinterSurface::Outcome, PrintProblem>& result,
            const QString& selectedPath) {
    if (!result)
        return {message(result.error(), selectedPath), true};
    // An outcome warns only where its status is Failed, while a problem above warns in every case.
    return {outcome(result.value()),
            result.value().status == PrinterSurface::Outcome::Status::Failed};
}

// FloatingPointShortest writes just the digits needed to read back the same double, so 6.5 gets no
// trailing zeros.
QString points(double value) {
    return QLocale(QLocale::German).toString(value, 'g', QLocale::FloatingPointShortest);
}

QString previewFacts(const QString& family, const LetterFit& fit, const PrintReport& report) {
    const QLocale german(QLocale::German);
    QStringList sentences;
    // The letters' size keeps its own digits, but the cell is rounded to one decimal: a width of
    // 4.08 reads "4,1".
    sentences << QStringLiteral("Es druckt „%1“ in %2 Punkt; eine Zelle misst %3 × %4 Punkt.")
                     .arg(family, points(fit.letterPoints()),
                          german.toString(fit.cell().width(), 'f', 1),
                          german.toString(fit.cell().height(), 'f', 1));
    // Added only where there is one, so that the join below leaves no double blank.
    if (const QString note = LetterFitMessages::previewNote(fit); !note.isEmpty()) {
        sentences << note;
    }
    if (report.cutMarks) {
        sentences
            << QStringLiteral("Schnittmarken: alle %1.").arg(QString::number(report.cutMarksDrawn));
    }
    return sentences.join(u' ');
}

QString posterSheet(int number, int count, int row, int column) {
    return QStringLiteral("Blatt %1 von %2 – Reihe %3, Spalte %4")
        .arg(QString::number(number), QString::number(count), QString::number(row),
             QString::number(column));
}

namespace {

// Only the noun depends on `count`: 6, 2 and 3 give "6 Blätter, 2 quer × 3 hoch", a single sheet
// gives "1 Blatt, 1 quer × 1 hoch".
QString sheetsAndArrangement(int count, int across, int down) {
    const QString sheets = count == 1 ? QStringLiteral("1 Blatt")
                                      : QStringLiteral("%1 Blätter").arg(QString::number(count));
    return QStringLiteral("%1, %2 quer × %3 hoch")
        .arg(sheets, QString::number(across), QString::number(down));
}

}  // namespace

QString posterFacts(const PrintReport& report, bool planPage) {
    const int count = report.sheetsAcross * report.sheetsDown;
    return QStringLiteral("Plakat: %1%2.")
        .arg(sheetsAndArrangement(count, report.sheetsAcross, report.sheetsDown),
             planPage ? QStringLiteral(", dazu eine Seite mit dem Plan") : QString());
}

QString posterPlanHeading(const PosterPlanPage::Poster& poster, QSizeF printablePoints) {
    QString heading =
        QStringLiteral("Plan: ") + sheetsAndArrangement(poster.count, poster.across, poster.down);
    // isEmpty() holds as soon as one side is 0 or less, so the default QSizeF() from wordPoster(),
    // whose sides are -1, leaves the size out.
    if (!printablePoints.isEmpty()) {
        constexpr double kCentimetresPerPoint = 2.54 / 72;
        const QLocale german(QLocale::German);
        // `widths` and `heights` are multiples of a sheet's printable area, and 72 points are 2.54
        // cm: 2 widths of 595 points make 1190 × 2.54 / 72 = 41.98, shown as "42,0".
        heading +=
            QStringLiteral(" – Plakat %1 × %2 cm")
                .arg(german.toString(poster.widths * printablePoints.width() * kCentimetresPerPoint,
                                     'f', 1),
                     german.toString(
                         poster.heights * printablePoints.height() * kCentimetresPerPoint, 'f', 1));
    }
    return heading;
}

QString posterPlanPlace(int row, int column) {
    return QStringLiteral("Reihe %1, Spalte %2").arg(QString::number(row), QString::number(column));
}

void wordPoster(PosterRequest& poster, std::function<QSizeF()> printablePoints) {
    poster.label = posterSheet;
    // The lambda owns `printablePoints`, as it is called after this function has returned;
    // whatever that function refers to must live as long as `planHeading` may be called.
    poster.planHeading = [printablePoints =
                              std::move(printablePoints)](const PosterPlanPage::Poster& figures) {
        // Calling an empty std::function would throw; here it gives a heading without the size
        // instead.
        return posterPlanHeading(figures, printablePoints ? printablePoints() : QSizeF());
    };
    poster.planPlace = posterPlanPlace;
}

}  // namespace PrintMessages
