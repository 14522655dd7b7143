#include "printing/printcommand.h"

#include "format/headerrecord.h"
#include "format/textgraphicfile.h"
#include "printing/cutmarks.h"
#include "printing/gridwalk.h"
#include "printing/patterntext.h"
#include "printing/pictureextent.h"
#include "printing/printfont.h"
#include "printing/printlayout.h"
#include "printing/printreport.h"
#include "printing/printrequest.h"

#include <algorithm>
#include <optional>
#include <vector>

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

/// The panel's values, checked before anything reaches the printer.
std::optional<PrintProblem> panelProblem(const PrintRequest& request) {
    const PatternText pattern(request.rawText);
    if (!pattern.fits()) {
        PrintProblem problem;
        problem.kind = PrintProblem::Kind::TextTooLong;
        problem.count = pattern.length();
        return problem;
    }
    if (const auto sizeProblem = PrintFont::fromRequest(request).sizeProblem()) {
        PrintProblem problem;
        problem.kind = *sizeProblem;
        problem.sizeText = request.sizeText;
        return problem;
    }
    return std::nullopt;
}

/// Opens `file` and reads its header, or tells why that failed.
Result<HeaderRecord, PrintProblem> openPicture(TextGraphicFile& file, const PictureFile& picture) {
    if (auto opened = file.open(picture.nativePath); !opened) {
        return fileProblem(opened.error());
    }
    const HeaderRecord header = HeaderRecord::fromRecord(file.get(1));
    if (file.readError()) {
        return fileProblem(*file.readError());
    }
    return header;
}

/// What lies on the postcards' sheet once grids and captions are printed: the inked cells of
/// each copy, and each caption from its corner to the end of its quarter (how far its letters
/// reach is the printer's to know), its height high.
std::vector<CutMarks::Box> takenBoxes(const PrintLayout& layout, const GridWalk& walk,
                                      double captionHeight, const QString& caption) {
    std::vector<CutMarks::Box> taken;
    const auto h = static_cast<double>(layout.copyOffset());
    const auto e = static_cast<double>(layout.pageExtent());
    if (const auto& area = walk.inkedArea()) {
        for (const double dy : {0.0, h}) {
            for (const double dx : {0.0, h}) {
                taken.push_back({static_cast<double>(area->left) + dx,
                                 static_cast<double>(area->top) + dy,
                                 static_cast<double>(area->right) + dx,
                                 static_cast<double>(area->bottom) + dy});
            }
        }
    }
    if (!PrinterSurface::drawsNothing(caption)) {
        for (const PrintLayout::Place& place :
             layout.captionPlaces(walk.row(), walk.inkedRows(), captionHeight)) {
            taken.push_back({place.x, place.y, place.x < h ? h : e, place.y + captionHeight});
        }
    }
    return taken;
}

Result<Outcome, PrintProblem> runWithProgress(PrintKind kind, const PrintRequest& request,
                                              const PrintPicture& picture, bool askForPrinter,
                                              PrinterSurface& printer, const Progress& progress,
                                              PrintReport* report) {
    if (auto problem = panelProblem(request)) {
        return *problem;
    }
    const PatternText pattern(request.rawText);
    const PrintFont font = PrintFont::fromRequest(request);

    if (picture.file.isEmpty()) {
        return discard(printer, PrintProblem{});
    }

    // Closed by its destructor on every way out.
    TextGraphicFile file;
    const auto opened = openPicture(file, picture.file);
    if (!opened) {
        return discard(printer, opened.error());
    }
    const HeaderRecord header = opened.value();
    const RowLayout rowLayout = picture.file.kind().layout();

    // The page holds every inked cell whatever the row estimate says: the print reads the
    // file as it is now, by the walk's own rules, before anything reaches the printer.
    std::optional<PictureExtent> needs;
    {
        TextGraphicFile measured;
        if (auto reopened = measured.open(picture.file.nativePath); !reopened) {
            return discard(printer, fileProblem(reopened.error()));
        }
        needs = PictureExtent::measure(measured, rowLayout, header.rowBytes, progress);
        if (measured.readError()) {
            return discard(printer, fileProblem(*measured.readError()));
        }
    }
    if (!needs) {
        printer.KillDoc();
        return Outcome{Outcome::Status::Discarded, {}};
    }

    printer.DocumentName(picture.file.selectedPath);
    printer.DocumentNativeName(picture.file.nativePath);
    font.apply(printer);
    const PrintLayout layout =
        PrintLayout::forKind(kind, picture.imageExtent, header.rowPeriod(), needs->needed());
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
    const double captionHeight = printer.TextHeight(request.rawText);
    layout.drawCaptions(printer, walk.row(), walk.inkedRows(), captionHeight, request.rawText);

    PrintReport laidOut;
    laidOut.pageExtent = layout.pageExtent();
    laidOut.copyOffset = layout.copyOffset();
    if (request.cutMarks && kind == PrintKind::FourPostcards) {
        const CutMarks marks(layout.pageExtent(), layout.copyOffset(),
                             takenBoxes(layout, walk, captionHeight, request.rawText));
        marks.draw(printer);
        laidOut.cutMarks = true;
        laidOut.cutMarksDrawn = static_cast<int>(marks.drawn().size());
        laidOut.cutMarksLeftOut = marks.leftOut();
    }
    if (report != nullptr) {
        *report = laidOut;
    }
    return printer.EndDoc();
}

}  // namespace

namespace PrintCommand {

std::optional<PrintProblem> check(const PrintRequest& request, const PictureFile& picture) {
    if (auto problem = panelProblem(request)) {
        return problem;
    }
    if (picture.isEmpty()) {
        return PrintProblem{};
    }
    TextGraphicFile file;
    if (auto header = openPicture(file, picture); !header) {
        return header.error();
    }
    return std::nullopt;
}

Result<Outcome, PrintProblem> run(PrintKind kind, const PrintRequest& request,
                                  const PrintPicture& picture, bool askForPrinter,
                                  PrinterSurface& printer, const Progress& progress,
                                  PrintReport* report) {
    // The printer's own steps (EndDoc's above all) report to the same progress, and only
    // while this print runs.
    printer.setProgress(progress);
    auto result = runWithProgress(kind, request, picture, askForPrinter, printer, progress, report);
    printer.setProgress({});
    return result;
}

}  // namespace PrintCommand
