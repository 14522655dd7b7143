#include "messages/exportmessages.h"

#include "format/fileerror.h"
#include "messages/filemessages.h"
#include "preview/picturedots.h"
#include "preview/pictureexport.h"

#include <QFileInfo>

#include <cerrno>

namespace {

QString nothingWritten() {
    return QStringLiteral(" Es wurde nichts gespeichert.");
}

}  // namespace

namespace ExportMessages {

QString dotsMessage(const DotsProblem& problem, const QString& picturePath) {
    if (problem.kind == DotsProblem::Kind::Changed) {
        return QStringLiteral("Die Datei „%1“ hat sich geändert, während sie angezeigt wurde.")
            .arg(picturePath);
    }
    return FileMessages::message(problem.file, picturePath);
}

QString message(const ExportProblem& problem, const QString& targetPath,
                const QString& picturePath) {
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
    if (error == EACCES || error == EPERM || error == EROFS) {
        const QString folder = QFileInfo(targetPath).absolutePath();
        return QStringLiteral("In den Ordner „%1“ kann nicht geschrieben werden. %2")
                   .arg(folder, FileMessages::reason(problem.file)) +
               nothingWritten();
    }
    return FileMessages::message(problem.file, targetPath) + nothingWritten();
}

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

}  // namespace ExportMessages
