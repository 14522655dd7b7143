#include "desktop/printpreview.h"

#include "desktop/pageimageprinter.h"
#include "desktop/printpanel.h"
#include "messages/printmessages.h"
#include "messages/windowtexts.h"
#include "output/qtprintersurface.h"
#include "printing/letterfit.h"
#include "printing/printfont.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

PrintPreview::PrintPreview(PrintKind kind, const PrintRequest& request, const PrintPicture& picture,
                           const QPrinter* like, QAction* cutMarks, QWidget* parent)
    : QObject(parent),
      kind_(kind),
      request_(request),
      picture_(picture),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    // A printer of its own, never written to: the dialog only has it paint pages, and printing
    // goes through the window.
    printer_->setOutputFormat(QPrinter::PdfFormat);
    if (like != nullptr) {
        printer_->setResolution(like->resolution());
        printer_->setPageLayout(like->pageLayout());
    }
    printer_->setDocName(picture.file.selectedPath);

    dialog_ = new QPrintPreviewDialog(printer_.get(), parent);
    dialog_->setObjectName(QStringLiteral("Druckvorschau"));
    dialog_->setWindowTitle(WindowTexts::previewTitle(kind == PrintKind::SingleSheet
                                                          ? QStringLiteral("Drucken")
                                                          : QStringLiteral("Drucken 4 Postkarten"),
                                                      picture.file.selectedPath));
    widget_ = dialog_->findChild<QPrintPreviewWidget*>();

    facts_ = new QLabel(dialog_);
    facts_->setObjectName(QStringLiteral("Vorschauzeile"));
    facts_->setWordWrap(true);
    facts_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (auto* column = qobject_cast<QBoxLayout*>(dialog_->layout())) {
        column->addWidget(facts_);
    }

    connect(dialog_, &QPrintPreviewDialog::paintRequested, this, &PrintPreview::paint);
    takeOverPrintAction();

    if (cutMarks != nullptr && kind == PrintKind::FourPostcards) {
        request_.cutMarks = cutMarks->isChecked();
        if (auto* toolbar = dialog_->findChild<QToolBar*>()) {
            toolbar->addSeparator();
            toolbar->addAction(cutMarks);
        }
        connect(cutMarks, &QAction::toggled, this, [this](bool on) {
            request_.cutMarks = on;
            if (widget_ != nullptr) {
                widget_->updatePreview();
            }
        });
    }
}

// The dialog paints on the printer, which therefore outlives it.
PrintPreview::~PrintPreview() {
    delete dialog_;
}

void PrintPreview::takeOverPrintAction() {
    // The dialog names its action through Qt's translations, as this look-up does.
    const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* action : dialog_->findChildren<QAction*>()) {
        if (action->text() == printText) {
            printAction_ = action;
            break;
        }
    }
    if (printAction_ != nullptr) {
        QObject::disconnect(printAction_, nullptr, dialog_, nullptr);
    } else {
        printAction_ = new QAction(QStringLiteral("Drucken"), dialog_);
        if (auto* toolbar = dialog_->findChild<QToolBar*>()) {
            toolbar->addAction(printAction_);
        }
    }
    connect(printAction_, &QAction::triggered, this, [this] {
        printChosen_ = true;
        dialog_->accept();
    });
}

bool PrintPreview::exec() {
    printChosen_ = false;
    dialog_->exec();
    return printChosen_;
}

QPageLayout PrintPreview::pageLayout() const {
    return printer_->pageLayout();
}

void PrintPreview::paint(QPrinter* printer) {
    // The print is laid out as on the printer and painted into an image of the page, which the
    // preview then shows: the preview's own engine would keep every letter as an outline.
    PageImagePrinter page(printer->pageLayout(), printer->resolution(), kPageDpi);
    QtPrinterSurface surface(QtPrinterSurface::Destination::device(&page));
    PrintReport report;
    const auto result = PrintCommand::run(kind_, request_, picture_, false, surface, {}, &report);
    if (result && result.value().status != PrinterSurface::Outcome::Status::Failed) {
        QPainter painter(printer);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF area = printer->pageLayout().paintRectPixels(printer->resolution()).size();
        painter.drawImage(QRectF(QPointF(0, 0), area), page.page());
    }
    if (!result) {
        problem_ = result.error();
        facts_->setText(PrintMessages::message(*problem_, picture_.file.selectedPath));
        return;
    }
    if (result.value().status == PrinterSurface::Outcome::Status::Failed) {
        problem_ = PrintProblem{PrintProblem::Kind::Printer, {}, {}, 0, result.value().note};
        facts_->setText(PrintMessages::outcome(result.value()));
        return;
    }
    problem_.reset();
    report_ = report;
    const PrintFont font = PrintFont::fromRequest(request_);
    const LetterFit fit(
        LetterFit::cellSize(surface.printableAreaPoints().size(), report.pageExtent), font.size(),
        PrintPanel::sizeList());
    facts_->setText(PrintMessages::previewFacts(
        surface.printingFamily(font.name(), font.bold(), font.italic()), fit, report));
}
