/*
 * Makes the German texts around exporting a picture: why saving or reading failed, what was copied
 * or saved, and the labels of the view and its dialogs. Failures come in as problem values; their
 * kind chooses the sentence, and FileMessages words the underlying file error. Each failure told
 * by message() ends with the note that nothing was saved.
 */
#include "messages/exportmessages.h"

#include "format/fileerror.h"
#include "messages/filemessages.h"
#include "preview/picturedots.h"
#include "preview/pictureexport.h"

#include <QFileInfo>
#include <QLocale>

#include <cerrno>

namespace {

// Begins with a blank because it is appended to a finished sentence.
QString nothingWritten() {
    return QStringLiteral(" Es wurde nichts gespeichert.");
}

}  // namespace

namespace ExportMessages {

// Only a changed file has its own sentence here; any other kind is told through its file error.
// Unlike message(), no note about saving follows.
QString dotsMessage(const DotsProblem& problem, const QString& picturePath) {
    if (problem.kind == DotsProblem::Kind::Changed) {
        return QStringLiteral("Die Datei „%1“ hat sich geändert, während sie angezeigt wurde.")
            .arg(picturePath);
    }
    return FileMessages::message(problem.file, picturePath);
}

QString message(const ExportProblem& problem, const QString& targetPath,
                const QString& picturePath) {
    // The kind also decides which path is named: the picture's for reading, the target's for
    // writing. Write leaves the switch for the code below, where the system error is looked at;
    // without a default, a kind added later would end up there too unless it gets a case.
    switch (problem.kind) {
        case ExportProblem::Kind::Read:
            return FileMessages::message(problem.file, picturePath) + nothingWritten();
        case ExportProblem::Kind::Changed:
            return QStringLiteral(
                       "Die Datei „%1“ hat sich geändert, während sie gelesen wurde; bitte noch "
                       "einmal speichern.")
                       .arg(picturePath) +
                   nothingWritten();
        case ExportProblem::Kind::TooLarge:
            // The limit is taken from PictureExport, so the sentence follows the constant if that
            // changes.
            return QStringLiteral(
                       "Das Bild ist zu groß für eine PNG-Datei (höchstens %1 Pixel je Seite); "
                       "als SVG oder in kleinerem Maßstab lässt es sich speichern.")
                       .arg(PictureExport::kMaxPngSide) +
                   nothingWritten();
        case ExportProblem::Kind::Exists:
            return QStringLiteral("Die Datei „%1“ ist schon vorhanden und bleibt, wie sie ist.")
                       .arg(targetPath) +
                   nothingWritten();
        case ExportProblem::Kind::Write:
            break;
    }
    const int error = problem.file.systemError;
    // No permission or a read-only file system: the folder is named instead of the file, since
    // that is where another choice helps. Other errors, including a system error of 0, get the
    // general file sentence.
    if (error == EACCES || error == EPERM || error == EROFS) {
        // Made absolute so that a bare "bild.png" names the current folder in full.
        const QString folder = QFileInfo(targetPath).absolutePath();
        return QStringLiteral("In den Ordner „%1“ kann nicht geschrieben werden. %2")
                   .arg(folder, FileMessages::reason(problem.file)) +
               nothingWritten();
    }
    return FileMessages::message(problem.file, targetPath) + nothingWritten();
}

// Chaining arg() is fine here: each call fills the lowest place left, and numbers bring no percent
// signs with them.
QString copiedSmaller(qint64 width, qint64 height, qint64 copiedWidth, qint64 copiedHeight) {
    return QStringLiteral(
               "Das Bild (%1 × %2 Punkte) ist verkleinert auf %3 × %4 Pixel in die "
               "Zwischenablage kopiert.")
        .arg(width)
        .arg(height)
        .arg(copiedWidth)
        .arg(copiedHeight);
}

QString copied(qint64 width, qint64 height) {
    return QStringLiteral("Das Bild (%1 × %2 Punkte) ist in die Zwischenablage kopiert.")
        .arg(width)
        .arg(height);
}

QString viewTitle(const QString& fileName) {
    return QStringLiteral("Ganzes Bild – %1").arg(fileName);
}

QString statusLine(qint64 width, qint64 height, double zoom, bool fitted) {
    const double percent = zoom * 100.0;
    // Smaller zooms get more decimals so that they do not round to 0: 0.5 shows "50", 0.055 shows
    // "5,5" and 0.00125 shows "0,125". The decimal comma comes from the German locale, whatever
    // the system's own is.
    const QString zoomText = QLocale(QLocale::German)
                                 .toString(percent, 'f',
                                           percent >= 10.0 ? 0
                                           : percent >= 1  ? 1
                                                           : 3);
    // In "%%4" the first sign stays as the percent sign and "%4" is the place behind it: a fitted
    // zoom of 0.5 ends in "50 % (eingepasst)", any other just in "50 %".
    return QStringLiteral("%1 × %2 Punkte, Zoom %3 %%4")
        .arg(width)
        .arg(height)
        .arg(zoomText, fitted ? QStringLiteral(" (eingepasst)") : QString());
}

QString noPicture() {
    return QStringLiteral("Im Hauptfenster ist kein Bild gewählt.");
}

QString goneFromList(const QString& picturePath) {
    return QStringLiteral("Die Datei „%1“ ist nicht mehr in der Liste.").arg(picturePath);
}

QString firstInList() {
    return QStringLiteral("Das ist das erste Bild der Liste.");
}

QString lastInList() {
    return QStringLiteral("Das ist das letzte Bild der Liste.");
}

QString replaceQuestion(const QString& targetPath) {
    return QStringLiteral("Die Datei „%1“ ist schon vorhanden. Soll sie ersetzt werden?")
        .arg(targetPath);
}

QString saved(const QString& targetPath) {
    return QStringLiteral("Gespeichert als „%1“.").arg(targetPath);
}

QString saveDialogTitle() {
    return QStringLiteral("Als Bild speichern");
}

// In Qt's file dialogs ";;" separates the filters, and the pattern in brackets selects the files.
QString saveFilters() {
    return QStringLiteral("PNG-Bild (*.png);;SVG-Bild (*.svg)");
}

QString scaleDialogTitle() {
    return QStringLiteral("Größe der Punkte");
}

QString scaleLabel(int largest) {
    return QStringLiteral("Pixel je Punkt und Seite (1 bis %1; 1 ist ein Pixel je Punkt):")
        .arg(largest);
}

}  // namespace ExportMessages
