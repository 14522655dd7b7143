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

#include <cmath>
#include <optional>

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

/// Sets the printer's scale for `layout`: its sheet, with the cut marks' band where `marked`.
void setScale(PrinterSurface& printer, const PrintLayout& layout, bool marked) {
    const CutMarks::Area area = CutMarks::sheet(layout.pageExtent(), marked);
    printer.Scale(area.x1, area.y1, area.x2, area.y2);
}

/// The layout from `planned` on whose captions fit below the ink (PrintLayout::roomForCaptions),
/// measured on the printer in the captions' own size; `planned` where they fit already, and
/// where no width gives them room. The grid's font and the chosen layout's scale are set again
/// afterwards.
PrintLayout captionLayout(PrinterSurface& printer, const PrintLayout& planned, bool marked,
                          const PrintFont& font, std::int64_t inkedRows, const QString& caption) {
    // Nothing lies under a caption without ink, and a caption that draws nothing needs no room.
    if (inkedRows == 0 || PrinterSurface::drawsNothing(caption)) {
        return planned;
    }
    const auto increase = planned.captionSizeIncrease();
    if (increase) {
        // Measuring in the captions' size takes a font change. A line's height grows with the
        // size, so where twice the grid's line scaled to the captions' size has room, theirs has.
        if (font.size() > 0) {
            const double bound =
                2 * printer.TextHeight(caption) * (font.size() + *increase) / font.size();
            if (std::isfinite(bound) && planned.captionRoom(inkedRows, bound) >= 0) {
                return planned;
            }
        }
        printer.FontSize(font.size() + *increase);
    }
    std::int64_t scaled = planned.pageExtent();
    const auto fitted = planned.roomForCaptions(inkedRows, [&](const PrintLayout& layout) {
        if (layout.pageExtent() != scaled) {
            setScale(printer, layout, marked);
            scaled = layout.pageExtent();
        }
        return printer.TextHeight(caption);
    });
    if (increase) {
        printer.FontSize(font.size());
    }
    const PrintLayout chosen = fitted.value_or(planned);
    if (chosen.pageExtent() != scaled) {
        setScale(printer, chosen, marked);
    }
    return chosen;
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
    const PrintLayout planned =
        PrintLayout::forKind(kind, picture.imageExtent, header.rowPeriod(), needs->needed());
    const bool marked = request.cutMarks && kind == PrintKind::FourPostcards;
    setScale(printer, planned, marked);
    // Cancelled in the printer dialog: nothing has been drawn, and nothing is.
    if (askForPrinter && !printer.ShowPrinter()) {
        printer.KillDoc();
        return Outcome{Outcome::Status::Discarded, PrintNote{PrintNote::Kind::Cancelled}};
    }

    // On the printer chosen: the captions need their room below the ink before the grid is laid.
    const PrintLayout layout =
        captionLayout(printer, planned, marked, font, needs->rows(), request.rawText);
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
            problem.printer = printer.failure().value_or(PrintNote{});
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
    const CutMarks::Area sheet = CutMarks::sheet(layout.pageExtent(), marked);
    laidOut.sheetWidth = sheet.x2 - sheet.x1;
    laidOut.sheetHeight = sheet.y2 - sheet.y1;
    if (marked) {
        CutMarks::draw(printer, layout.pageExtent(), layout.copyOffset());
        laidOut.cutMarks = true;
        laidOut.cutMarksDrawn = CutMarks::kCount;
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
