/*
 * Turns one command-line print job into an exit code, with messages going to stderr. The picture's
 * path is split into folder and name and previewed on unseen surfaces, and the picture and extent
 * this yields feed both the check of the print values and the print itself. A refused value or an
 * existing PDF file ends the run with 1 before a printer surface is made. After that, the job's
 * kind picks the print command, and its result decides both the message and the code.
 */
#include "desktop/commandprinter.h"

#include "messages/commandlinemessages.h"
#include "messages/printmessages.h"
#include "output/qtprintersurface.h"
#include "preview/preview.h"
#include "preview/unseensurface.h"
#include "preview/windowmeasures.h"
#include "printing/printcommand.h"
#include "printing/printrequest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// An empty text writes nothing, not even the prefix, so run can pass on a message without testing
// it first.
void tell(const QString& text) {
    if (!text.isEmpty()) {
        std::fputs((QStringLiteral("bildbetrachter: ") + text + QLatin1Char('\n'))
                       .toLocal8Bit()
                       .constData(),
                   stderr);
    }
}

}  // namespace

namespace CommandPrinter {

int run(const CommandLine::CommandPrint& job) {
    const QByteArray absolute =
        QFile::encodeName(QDir::current().absoluteFilePath(QFile::decodeName(job.picture)));
    // The folder keeps its trailing slash: "/home/a/b.jpg" has its last slash at 7 and splits into
    // "/home/a/" and "b.jpg".
    const qsizetype slash = absolute.lastIndexOf('/');
    const QByteArray nativeFolder = absolute.left(slash + 1);
    const QByteArray nativeName = absolute.mid(slash + 1);
    const PreviewRequest request{QFile::decodeName(nativeFolder), QFile::decodeName(nativeName),
                                 nativeFolder, nativeName};
    UnseenSurface ausgabe(WindowMeasures::kAusgabe);
    UnseenSurface bild1(WindowMeasures::kBild1);
    const PreviewResult previewed = Preview::run(request, 0, ausgabe, bild1);
    const PrintPicture picture{previewed.picture, previewed.imageExtent.value_or(0)};

    PrintRequest values{job.text, job.font, job.size, job.style, job.cutMarks};
    if (const auto problem = PrintCommand::check(values, picture.file)) {
        tell(PrintMessages::message(*problem, picture.file.selectedPath));
        return 1;
    }
    const QString pdf = QFile::decodeName(job.pdf);
    // With toPrinter set, the PDF path plays no part and the disk is not asked.
    if (!job.toPrinter && !job.replace && QFileInfo::exists(pdf)) {
        tell(CommandLineMessages::pdfExists(pdf));
        return 1;
    }
    QtPrinterSurface printer(job.toPrinter ? QtPrinterSurface::Destination::printerOnly()
                                           : QtPrinterSurface::Destination::pdfFile(
                                                 QDir::current().absoluteFilePath(pdf)));
    // Starts as a problem, so only a print command that ran can turn it into a success.
    Result<PrinterSurface::Outcome, PrintProblem> result = PrintProblem{};
    switch (job.kind) {
        case CommandLine::CommandPrint::Kind::SingleSheet:
            result = PrintCommand::run(PrintKind::SingleSheet, values, picture, false, printer);
            break;
        case CommandLine::CommandPrint::Kind::FourPostcards:
            result = PrintCommand::run(PrintKind::FourPostcards, values, picture, false, printer);
            break;
        case CommandLine::CommandPrint::Kind::Poster: {
            PosterRequest poster;
            poster.across = job.sheetsAcross;
            PrintMessages::wordPoster(poster,
                                      [&printer] { return printer.printableAreaPoints().size(); });
            result = PrintCommand::runPoster(poster, values, picture, false, printer);
            break;
        }
    }
    const PrintMessages::Shown shown = PrintMessages::shown(result, picture.file.selectedPath);
    tell(shown.text);
    using Status = PrinterSurface::Outcome::Status;
    // The result is tested first because value() is read only from a success; a success with any
    // other status still ends with 1.
    const bool done = result && (result.value().status == Status::Printed ||
                                 result.value().status == Status::SavedAsPdf);
    // Without this, such a print would end with 1 and nothing on stderr.
    if (!done && shown.text.isEmpty()) {
        tell(CommandLineMessages::printNotDone(picture.file.selectedPath));
    }
    return done ? 0 : 1;
}

}  // namespace CommandPrinter
