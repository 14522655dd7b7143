#include "printing/printcommand.h"

#include "format/headerrecord.h"
#include "format/textgraphicfile.h"
#include "printing/cutmarks.h"
#include "printing/gridwalk.h"
#include "printing/patterntext.h"
#include "printing/pictureextent.h"
#include "printing/postermarks.h"
#include "printing/posterplan.h"
#include "printing/posterplanpage.h"
#include "printing/printfont.h"
#include "printing/printlayout.h"
#include "printing/printreport.h"
#include "printing/printrequest.h"

#include <algorithm>
#include <cmath>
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

/// The picture's header and how far its ink reaches, read from the file as it is now by the
/// walk's own rules; the extent is empty where `progress` cancelled the measure.
struct Measured {
    HeaderRecord header;
    std::optional<PictureExtent> extent;
};

Result<Measured, PrintProblem> measurePicture(TextGraphicFile& file, const PictureFile& picture,
                                              const Progress& progress) {
    const auto opened = openPicture(file, picture);
    if (!opened) {
        return opened.error();
    }
    Measured measured{opened.value(), std::nullopt};
    // From a file of its own, so that the walk still starts at the first record.
    TextGraphicFile again;
    if (auto reopened = again.open(picture.nativePath); !reopened) {
        return fileProblem(reopened.error());
    }
    measured.extent =
        PictureExtent::measure(again, picture.kind().layout(), measured.header.rowBytes, progress);
    if (again.readError()) {
        return fileProblem(*again.readError());
    }
    return measured;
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

/// The printer a poster's sheet is walked on: it passes on the letters of the sheet's cells
/// only, so that every letter stays whole on its sheet and none lands in the band. The walk
/// sets CurrentX and CurrentY before each cell; they reach the printer with the cells kept.
class SheetClip : public PrinterSurface {
public:
    SheetClip(PrinterSurface& printer, PosterPlan::Cells cells)
        : printer_(printer), cells_(cells) {}

    void DocumentName(const QString& name) override { printer_.DocumentName(name); }
    int FontCount() override { return printer_.FontCount(); }
    QString Fonts(int i) override { return printer_.Fonts(i); }
    void FontName(const QString& name) override { printer_.FontName(name); }
    void FontSize(double points) override { printer_.FontSize(points); }
    void FontItalic(bool italic) override { printer_.FontItalic(italic); }
    void FontBold(bool bold) override { printer_.FontBold(bold); }
    void Scale(double x1, double y1, double x2, double y2) override {
        printer_.Scale(x1, y1, x2, y2);
    }
    void CurrentX(double x) override { x_ = x; }
    void CurrentY(double y) override { y_ = y; }
    void Print(const QString& text) override {
        // A blank shows nothing; the cells beside the sheet's belong to its neighbours.
        if (drawsNothing(text) || !cells_.contains(x_, y_)) {
            return;
        }
        printer_.CurrentX(x_);
        printer_.CurrentY(y_);
        printer_.Print(text);
    }
    double TextHeight(const QString& text) override { return printer_.TextHeight(text); }
    void Line(double x1, double y1, double x2, double y2, double width) override {
        printer_.Line(x1, y1, x2, y2, width);
    }
    Outcome EndDoc() override { return printer_.EndDoc(); }
    void KillDoc() override { printer_.KillDoc(); }
    std::optional<PrintNote> failure() const override { return printer_.failure(); }
    bool ShowPrinter() override { return printer_.ShowPrinter(); }

private:
    PrinterSurface& printer_;
    PosterPlan::Cells cells_;
    double x_ = 0;
    double y_ = 0;
};

/// What a walk's end means for the print: empty where it goes on.
std::optional<Result<Outcome, PrintProblem>> walkEnd(GridWalk::End end, TextGraphicFile& file,
                                                     PrinterSurface& printer) {
    file.close();
    // The file has already been closed; its error stays with the object.
    if (file.readError()) {
        return discard(printer, fileProblem(*file.readError()));
    }
    switch (end) {
        case GridWalk::End::Finished:
            return std::nullopt;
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
    return std::nullopt;
}

/// Draws the plan page after the sheets, as the last of `stages` steps of `progress`; empty
/// where the print goes on.
std::optional<Result<Outcome, PrintProblem>> printPlanPage(const PosterRequest& poster,
                                                           const PosterPlanPage::Sheets& sheets,
                                                           const PrintFont& font,
                                                           PrinterSurface& printer,
                                                           const Progress& progress, int stages) {
    const auto cancelled = [&](int done) {
        if (!progress || progress(done, stages)) {
            return false;
        }
        printer.KillDoc();
        return true;
    };
    if (cancelled(stages - 1)) {
        return Outcome{Outcome::Status::Discarded, {}};
    }
    printer.NewPage();
    const QString heading =
        poster.planHeading ? poster.planHeading(PosterPlanPage::poster(sheets)) : QString();
    PosterPlanPage::draw(printer, sheets, heading, poster.planPlace);
    font.apply(printer);
    if (printer.failure()) {
        PrintProblem problem;
        problem.kind = PrintProblem::Kind::Printer;
        problem.printer = *printer.failure();
        return discard(printer, problem);
    }
    if (cancelled(stages)) {
        return Outcome{Outcome::Status::Discarded, {}};
    }
    return std::nullopt;
}

/// The label's size in points where the band has room for it; smaller where it has not.
constexpr double kLabelPoints = 8;

/// Where a poster of the single sheet's layout finds its ink and its caption: the cells it
/// tiles, and where the caption stands on them.
struct Tiled {
    PosterPlan::Cells region;
    double captionY = 0;
    bool captioned = false;
};

/// Walks `layout` without output to find what a poster of it tiles; empty, with `stop` set to
/// how the print ends, where the walk ended it.
std::optional<Tiled> tiledRegion(const PrintLayout& layout, const PrintRequest& request,
                                 const PrintPicture& picture, RowLayout rowLayout,
                                 std::int64_t rowPeriod, PrinterSurface& printer,
                                 const Progress& progress,
                                 std::optional<Result<Outcome, PrintProblem>>& stop) {
    const PatternText pattern(request.rawText);
    TextGraphicFile file;
    if (auto opened = openPicture(file, picture.file); !opened) {
        stop = discard(printer, opened.error());
        return std::nullopt;
    }
    SheetClip none(printer, {});
    GridWalk dry(layout, rowLayout, rowPeriod, pattern, none);
    stop = walkEnd(dry.run(file, progress), file, printer);
    if (stop) {
        return std::nullopt;
    }
    Tiled tiled;
    const double captionHeight = printer.TextHeight(request.rawText);
    tiled.captioned = !PrinterSurface::drawsNothing(request.rawText);
    tiled.captionY = layout.captionY(0, dry.row(), dry.inkedRows(), captionHeight);
    PosterPlan::Cells& region = tiled.region;
    if (const auto& inked = dry.inkedArea()) {
        region = {inked->left, inked->top, inked->right, inked->bottom};
    } else {
        region = {0, 0, 1, 1};
    }
    if (tiled.captioned) {
        region.left = std::min<std::int64_t>(region.left, 0);
        region.bottom = std::max(
            region.bottom, static_cast<std::int64_t>(std::ceil(tiled.captionY + captionHeight)));
    }
    return tiled;
}

/// Prints the single sheet's `layout` as the poster `poster`: a walk without output finds where
/// the ink and the caption lie, then every sheet walks the file again and keeps its own cells.
Result<Outcome, PrintProblem> printPoster(const PosterRequest& poster, const PrintLayout& layout,
                                          const PrintRequest& request, const PrintPicture& picture,
                                          RowLayout rowLayout, std::int64_t rowPeriod,
                                          const PrintFont& font, PrinterSurface& printer,
                                          const Progress& progress, PrintReport* report) {
    const PatternText pattern(request.rawText);
    // The dry walk takes the share of one sheet of the fewest a plan can have; the sheets and
    // the plan page share the rest once their count is known, so the bar never runs back.
    constexpr std::int64_t kWhole = std::int64_t{1} << 30;
    const double dryShare = 1.0 / (poster.across + 1);
    const auto tell = [&progress](double fraction) {
        return progress(static_cast<std::int64_t>(std::llround(fraction * kWhole)), kWhole);
    };
    // `done` of `of` steps told as the share from `from` on of `share` of the whole bar.
    const auto part = [&](double from, double share) -> Progress {
        if (!progress) {
            return {};
        }
        return [&tell, from, share](std::int64_t done, std::int64_t of) {
            return tell(from + share * static_cast<double>(done) /
                                   static_cast<double>(std::max<std::int64_t>(1, of)));
        };
    };
    // The sheets' and the plan page's steps after the dry walk.
    const Progress steps = part(dryShare, 1 - dryShare);
    // Sheet `index` of `stages` steps after the dry walk.
    const auto stage = [&](int index, int stages) -> Progress {
        if (!progress) {
            return {};
        }
        return [&steps, index, stages](std::int64_t done, std::int64_t of) {
            const std::int64_t per = std::max<std::int64_t>(1, of);
            return steps(index * per + std::min(done, per), stages * per);
        };
    };
    std::optional<Result<Outcome, PrintProblem>> stop;
    const auto tiled = tiledRegion(layout, request, picture, rowLayout, rowPeriod, printer,
                                   part(0, dryShare), stop);
    if (!tiled) {
        return *stop;
    }
    const bool captioned = tiled->captioned;
    const double captionY = tiled->captionY;
    const auto plan =
        PosterPlan::plan(tiled->region, layout.pageExtent(), poster.across, poster.overlapCells);
    if (!plan) {
        PrintProblem problem;
        problem.kind = PrintProblem::Kind::PosterNotLaid;
        problem.count = poster.across;
        return discard(printer, problem);
    }
    const int count = plan->count();
    // The sheets and the plan page.
    const int stages = count + (poster.planPage ? 1 : 0);
    for (int index = 0; index < count; ++index) {
        const PosterPlan::Sheet sheet = plan->sheet(index);
        if (poster.sheetBegun) {
            poster.sheetBegun(sheet.number, count);
        }
        // Each sheet is a step of its own, so that a poster too small for the walk to report
        // within a sheet still counts its sheets and can be stopped between them.
        if (steps && !steps(index, stages)) {
            printer.KillDoc();
            return Outcome{Outcome::Status::Discarded, {}};
        }
        if (index > 0) {
            printer.NewPage();
        }
        printer.Scale(sheet.scale.x1, sheet.scale.y1, sheet.scale.x2, sheet.scale.y2);
        TextGraphicFile sheetFile;
        if (auto opened = openPicture(sheetFile, picture.file); !opened) {
            return discard(printer, opened.error());
        }
        SheetClip clip(printer, sheet.cells);
        GridWalk walk(layout, rowLayout, rowPeriod, pattern, clip);
        if (auto stop = walkEnd(walk.run(sheetFile, stage(index, stages)), sheetFile, printer)) {
            return *stop;
        }
        // The caption stays where the single sheet has it, on the bottom row's first sheet.
        if (captioned && sheet.row == plan->down() && sheet.column == 1) {
            printer.CurrentX(static_cast<double>(std::max<std::int64_t>(0, sheet.cells.left)));
            printer.CurrentY(std::max(captionY, static_cast<double>(sheet.cells.top)));
            printer.Print(request.rawText);
        }
        if (poster.label) {
            const QString label = poster.label(sheet.number, count, sheet.row, sheet.column);
            printer.FontBold(false);
            printer.FontItalic(false);
            printer.FontSize(kLabelPoints);
            double height = printer.TextHeight(label);
            // The label takes at most the middle two thirds of the top band.
            const double room = plan->bandDown() * 2 / 3;
            if (height > room && height > 0) {
                printer.FontSize(kLabelPoints * room / height);
                height = room;
            }
            printer.CurrentX(static_cast<double>(sheet.cells.left));
            printer.CurrentY(sheet.scale.y1 + (plan->bandDown() - height) / 2);
            printer.Print(label);
            font.apply(printer);
        }
        PosterMarks::draw(printer, *plan, sheet);
        if (printer.failure()) {
            PrintProblem problem;
            problem.kind = PrintProblem::Kind::Printer;
            problem.printer = *printer.failure();
            return discard(printer, problem);
        }
    }
    if (poster.planPage) {
        if (auto stop = printPlanPage(poster, PosterPlanPage::Sheets::of(*plan), font, printer,
                                      steps, stages)) {
            return *stop;
        }
    }
    if (report != nullptr) {
        PrintReport laidOut;
        laidOut.pageExtent = layout.pageExtent();
        laidOut.sheetWidth = plan->sheet(0).scale.x2 - plan->sheet(0).scale.x1;
        laidOut.sheetHeight = plan->sheet(0).scale.y2 - plan->sheet(0).scale.y1;
        laidOut.sheetsAcross = plan->across();
        laidOut.sheetsDown = plan->down();
        *report = laidOut;
    }
    return printer.EndDoc();
}

Result<Outcome, PrintProblem> runWithProgress(PrintKind kind, const PrintRequest& request,
                                              const PrintPicture& picture, bool askForPrinter,
                                              PrinterSurface& printer, const Progress& progress,
                                              PrintReport* report,
                                              const PosterRequest* poster = nullptr,
                                              PosterRegion* regionOnly = nullptr) {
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
    // The page holds every inked cell whatever the row estimate says: the print reads the
    // file as it is now, by the walk's own rules, before anything reaches the printer.
    const auto measured = measurePicture(file, picture.file, progress);
    if (!measured) {
        return discard(printer, measured.error());
    }
    const HeaderRecord header = measured.value().header;
    const RowLayout rowLayout = picture.file.kind().layout();
    const std::optional<PictureExtent>& needs = measured.value().extent;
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
    if (regionOnly != nullptr) {
        file.close();
        std::optional<Result<Outcome, PrintProblem>> stop;
        const auto tiled = tiledRegion(layout, request, picture, rowLayout, header.rowPeriod(),
                                       printer, progress, stop);
        if (!tiled) {
            return *stop;
        }
        printer.KillDoc();
        *regionOnly = {tiled->region, layout.pageExtent()};
        return Outcome{Outcome::Status::Discarded, {}};
    }
    if (poster != nullptr && poster->across > 1) {
        file.close();
        return printPoster(*poster, layout, request, picture, rowLayout, header.rowPeriod(), font,
                           printer, progress, report);
    }
    // A poster of one sheet across is the single sheet, and its plan page one more step.
    const bool withPlan = poster != nullptr && poster->planPage;
    Progress walkProgress = progress;
    if (withPlan && progress) {
        walkProgress = [&progress](std::int64_t done, std::int64_t of) {
            return progress(done, 2 * of);
        };
    }
    // A printer that repeats the grid itself is given its first copy only.
    const std::vector<QPointF> copies = layout.copyOffsets();
    const bool repeated = !copies.empty() && printer.BeginCopies(copies);
    const PrintLayout walked = repeated ? layout.firstCopyOnly() : layout;
    GridWalk walk(walked, rowLayout, header.rowPeriod(), pattern, printer);
    if (auto ended = walkEnd(walk.run(file, walkProgress), file, printer)) {
        return *ended;
    }
    if (repeated) {
        printer.EndCopies();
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
    if (withPlan) {
        if (auto stop = printPlanPage(
                *poster, PosterPlanPage::Sheets::single(laidOut.sheetWidth, laidOut.sheetHeight),
                font, printer, progress, 2)) {
            return *stop;
        }
    }
    if (report != nullptr) {
        *report = laidOut;
    }
    return printer.EndDoc();
}

}  // namespace

namespace PrintCommand {

Result<Outcome, PrintProblem> runPoster(const PosterRequest& poster, const PrintRequest& request,
                                        const PrintPicture& picture, bool askForPrinter,
                                        PrinterSurface& printer, const Progress& progress,
                                        PrintReport* report) {
    printer.setProgress(progress);
    auto result = runWithProgress(PrintKind::SingleSheet, request, picture, askForPrinter, printer,
                                  progress, report, &poster);
    printer.setProgress({});
    return result;
}

Result<PosterRegion, PrintProblem> posterRegion(const PrintRequest& request,
                                                const PrintPicture& picture,
                                                PrinterSurface& printer) {
    PosterRegion region;
    const auto result = runWithProgress(PrintKind::SingleSheet, request, picture, false, printer,
                                        {}, nullptr, nullptr, &region);
    if (!result) {
        return result.error();
    }
    return region;
}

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

Result<std::int64_t, PrintProblem> plannedPageExtent(PrintKind kind, const PrintPicture& picture) {
    if (picture.file.isEmpty()) {
        return PrintProblem{};
    }
    TextGraphicFile file;
    const auto measured = measurePicture(file, picture.file, {});
    if (!measured) {
        return measured.error();
    }
    const auto& needs = measured.value().extent;
    return PrintLayout::forKind(kind, picture.imageExtent, measured.value().header.rowPeriod(),
                                needs ? needs->needed() : 0)
        .pageExtent();
}

}  // namespace PrintCommand
