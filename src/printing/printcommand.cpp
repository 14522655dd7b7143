#include "printing/printcommand.h"

#include "format/headerrecord.h"
#include "format/textgraphicfile.h"
#include "printing/gridwalk.h"
#include "printing/patterntext.h"
#include "printing/printfont.h"
#include "printing/printlayout.h"
#include "printing/printrequest.h"

namespace {

using Outcome = PrinterSurface::Outcome;

/// Throws away whatever the document holds so far, so a failed print sends nothing.
PrintProblem discard(PrinterSurface& printer, PrintProblem problem) {
    printer.KillDoc();
    return problem;
}

PrintProblem fileProblem(const FileError& error) {
    PrintProblem problem;
    problem.kind = PrintProblem::Kind::File;
    problem.file = error;
    return problem;
}

Result<Outcome, PrintProblem> runWithProgress(PrintKind kind, const PrintRequest& request,
                                              const PrintPicture& picture, bool askForPrinter,
                                              PrinterSurface& printer, const Progress& progress) {
    // The panel's values are checked before anything reaches the printer.
    const PatternText pattern(request.rawText);
    if (!pattern.fits()) {
        PrintProblem problem;
        problem.kind = PrintProblem::Kind::TextTooLong;
        problem.count = pattern.length();
        return problem;
    }
    const PrintFont font = PrintFont::fromRequest(request);
    if (const auto sizeProblem = font.sizeProblem()) {
        PrintProblem problem;
        problem.kind = *sizeProblem;
        problem.sizeText = request.sizeText;
        return problem;
    }

    if (picture.file.isEmpty()) {
        return discard(printer, PrintProblem{});
    }

    // Closed by its destructor on every way out.
    TextGraphicFile file;
    if (auto opened = file.open(picture.file.nativePath); !opened) {
        return discard(printer, fileProblem(opened.error()));
    }
    const HeaderRecord header = HeaderRecord::fromRecord(file.get(1));
    if (file.readError()) {
        return discard(printer, fileProblem(*file.readError()));
    }
    const RowLayout rowLayout = picture.file.kind().layout();

    printer.DocumentName(picture.file.selectedPath);
    font.apply(printer);
    const PrintLayout layout = PrintLayout::forKind(kind, picture.imageExtent, header.rowPeriod());
    const auto e = static_cast<double>(layout.pageExtent());
    printer.Scale(0, 0, e, e + 2);
    // Cancelled in the printer dialog: nothing has been drawn, and nothing is.
    if (askForPrinter && !printer.ShowPrinter()) {
        printer.KillDoc();
        return Outcome{Outcome::Status::Discarded, QStringLiteral("Der Druck wurde abgebrochen.")};
    }

    GridWalk walk(layout, rowLayout, header.rowPeriod(), pattern, printer);
    const GridWalk::End end = walk.run(file, progress);
    file.close();
    // The file has already been closed; its error stays with the object.
    if (file.readError()) {
        return discard(printer, fileProblem(*file.readError()));
    }
    switch (end) {
        case GridWalk::End::Finished:
            break;
        case GridWalk::End::PrinterFailed: {
            PrintProblem problem;
            problem.kind = PrintProblem::Kind::Printer;
            problem.printerMessage = printer.failure().value_or(QString());
            return discard(printer, problem);
        }
        case GridWalk::End::Cancelled:
            printer.KillDoc();
            return Outcome{Outcome::Status::Discarded, {}};
    }

    if (const auto increase = layout.captionSizeIncrease()) {
        printer.FontSize(font.size() + *increase);
    }
    PrintLayout::draw(layout.captionSteps(), printer, 0, walk.row() + 1, request.rawText);
    return printer.EndDoc();
}

}  // namespace

namespace PrintCommand {

Result<Outcome, PrintProblem> run(PrintKind kind, const PrintRequest& request,
                                  const PrintPicture& picture, bool askForPrinter,
                                  PrinterSurface& printer, const Progress& progress) {
    // The printer's own steps (EndDoc's above all) report to the same progress, and only
    // while this print runs.
    printer.setProgress(progress);
    auto result = runWithProgress(kind, request, picture, askForPrinter, printer, progress);
    printer.setProgress({});
    return result;
}

}  // namespace PrintCommand
