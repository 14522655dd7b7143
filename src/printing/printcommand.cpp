#include "printing/printcommand.h"

#include "format/headerrecord.h"
#include "format/kindtag.h"
#include "format/textgraphicfile.h"
#include "printing/gridwalk.h"
#include "printing/patterntext.h"
#include "printing/printfont.h"
#include "printing/printlayout.h"
#include "printing/printrequest.h"
#include "desktop/windowstate.h"

#include <QFile>

namespace {

using Outcome = PrinterSurface::Outcome;

Outcome failed(QString message) {
    return {Outcome::Status::Failed, std::move(message)};
}

/// Throws away whatever the document holds so far, so a failed print sends nothing.
Outcome discardAndFail(PrinterSurface& printer, QString message) {
    printer.KillDoc();
    return failed(std::move(message));
}

}  // namespace

PrinterSurface::Outcome PrintCommand::run(Kind kind, const PrintRequest& request,
                                          const WindowState& state, PrinterSurface& printer,
                                          const Progress& progress) {
    // The panel's values are checked before anything reaches the printer.
    const PatternText pattern(request.rawText);
    if (!pattern.fits()) {
        return failed(pattern.tooLongMessage());
    }
    const PrintFont font = PrintFont::fromRequest(request);
    if (const auto problem = font.sizeProblem()) {
        return failed(*problem);
    }

    const QString& path = state.selectedPath;
    if (path.isEmpty()) {
        return discardAndFail(printer,
                              QStringLiteral("Es ist keine Bilddatei ausgewählt. Bitte zuerst "
                                             "eine Datei in der Liste anklicken."));
    }
    const QByteArray nativePath =
        state.selectedNativePath.isEmpty() ? QFile::encodeName(path) : state.selectedNativePath;

    // Closed by its destructor on every way out.
    TextGraphicFile file;
    if (const auto error = file.open(nativePath)) {
        return discardAndFail(printer, error->message(path));
    }
    const HeaderRecord header = HeaderRecord::fromRecord(file.get(1));
    if (file.readError()) {
        return discardAndFail(printer, file.readError()->message(path));
    }
    const RowLayout rowLayout = KindTag::fromPath(path).layout();

    font.apply(printer);
    const PrintLayout layout =
        PrintLayout::forKind(kind, state.imageExtentOrZero(), header.rowPeriod());
    const auto e = static_cast<double>(layout.pageExtent());
    printer.Scale(0, 0, e, e + 2);
    if (state.printerChoice == 1) {
        printer.ShowPrinter();
    }

    GridWalk walk(layout, rowLayout, header.rowPeriod(), pattern, printer);
    const GridWalk::End end = walk.run(file, progress);
    file.close();
    // The file has already been closed; its error stays with the object.
    if (file.readError()) {
        return discardAndFail(printer, file.readError()->message(path));
    }
    switch (end) {
        case GridWalk::End::Finished:
            break;
        case GridWalk::End::PrinterFailed: {
            QString message = printer.failure().value_or(QString());
            if (message.isEmpty()) {
                message = QStringLiteral("Der Drucker hat einen Fehler gemeldet.");
            }
            return discardAndFail(printer, message);
        }
        case GridWalk::End::Cancelled:
            printer.KillDoc();
            return {Outcome::Status::Discarded, {}};
    }

    if (const auto increase = layout.captionSizeIncrease()) {
        printer.FontSize(font.size() + *increase);
    }
    PrintLayout::draw(layout.captionSteps(), printer, 0, walk.row() + 1, request.rawText);
    return printer.EndDoc();
}
