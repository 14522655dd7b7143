#include "desktop/printpreview.h"

#include "desktop/pageimageprinter.h"
#include "messages/letterfitmessages.h"
#include "messages/printmessages.h"
#include "messages/windowtexts.h"
#include "output/letterink.h"
#include "output/qtprintersurface.h"
#include "printing/letterfit.h"
#include "printing/printfont.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPreviewPointsPerInch = 72;

}  // namespace

PrintPreview::PrintPreview(PrintKind kind, const PrintRequest& request, const PrintPicture& picture,
                           const QPrinter* like, QAction* cutMarks, QWidget* parent)
    : PrintPreview(kind, request, picture, like, cutMarks, parent, nullptr) {}

PrintPreview::PrintPreview(const PosterRequest& poster, const PrintRequest& request,
                           const PrintPicture& picture, const QPrinter* like, QWidget* parent)
    : PrintPreview(PrintKind::SingleSheet, request, picture, like, nullptr, parent, &poster) {}

PrintPreview::PrintPreview(PrintKind kind, const PrintRequest& request, const PrintPicture& picture,
                           const QPrinter* like, QAction* cutMarks, QWidget* parent,
                           const PosterRequest* poster)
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
    if (poster != nullptr) {
        poster_ = *poster;
    }

    dialog_ = new QPrintPreviewDialog(printer_.get(), parent);
    dialog_->setObjectName(QStringLiteral("Druckvorschau"));
    const QString button = poster_ ? WindowTexts::posterButton()
                           : kind == PrintKind::SingleSheet
                               ? QStringLiteral("Drucken")
                               : QStringLiteral("Drucken 4 Postkarten");
    dialog_->setWindowTitle(WindowTexts::previewTitle(button, picture.file.selectedPath));
    widget_ = dialog_->findChild<QPrintPreviewWidget*>();
    if (widget_ != nullptr) {
        view_ = widget_->findChild<QGraphicsView*>();
    }
    if (view_ != nullptr) {
        viewport_ = view_->viewport();
        viewport_->installEventFilter(this);
    }

    facts_ = new QLabel(dialog_);
    facts_->setObjectName(QStringLiteral("Vorschauzeile"));
    facts_->setWordWrap(true);
    facts_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (auto* column = qobject_cast<QBoxLayout*>(dialog_->layout())) {
        column->addWidget(facts_);
    }

    connect(dialog_, &QPrintPreviewDialog::paintRequested, this, &PrintPreview::paint);
    takeOverPrintAction();

    fitAction_ = new QAction(QStringLiteral("Passende Größe"), dialog_);
    fitAction_->setObjectName(QStringLiteral("PassendeGroesse"));
    fitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    fitAction_->setEnabled(false);
    connect(fitAction_, &QAction::triggered, this, &PrintPreview::chooseFittingSize);
    if (auto* toolbar = dialog_->findChild<QToolBar*>()) {
        toolbar->addSeparator();
        toolbar->addAction(fitAction_);
    } else {
        dialog_->addAction(fitAction_);
    }

    if (kind == PrintKind::SingleSheet && !poster_) {
        posterAction_ = new QAction(WindowTexts::posterCaption(), dialog_);
        posterAction_->setObjectName(QStringLiteral("AlsPlakatDrucken"));
        // The window's keys for it, which do not reach past this modal dialog.
        posterAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
        connect(posterAction_, &QAction::triggered, this, &PrintPreview::posterRequested);
        if (auto* toolbar = dialog_->findChild<QToolBar*>()) {
            toolbar->addAction(posterAction_);
        } else {
            dialog_->addAction(posterAction_);
        }
    }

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
        // Drops the dialog's own handling of the action, which would otherwise print to printer_
        // straight from the dialog.
        QObject::disconnect(printAction_, nullptr, dialog_, nullptr);
    } else {
        // Without a matching action the dialog gets one of its own, so choosing to print still
        // goes through the handler below.
        printAction_ = new QAction(QStringLiteral("Drucken"), dialog_);
        if (auto* toolbar = dialog_->findChild<QToolBar*>()) {
            toolbar->addAction(printAction_);
        }
    }
    connect(printAction_, &QAction::triggered, this, [this] {
        // Set before accept() ends the dialog's loop, as exec() reads it right after.
        printChosen_ = true;
        dialog_->accept();
    });
}

bool PrintPreview::exec() {
    printChosen_ = false;
    // Wide enough for the whole toolbar: the actions this preview adds stay in sight instead
    // of behind the toolbar's overflow button.
    if (auto* toolbar = dialog_->findChild<QToolBar*>()) {
        const int wanted = toolbar->sizeHint().width() + 2 * toolbar->iconSize().width();
        if (dialog_->width() < wanted) {
            dialog_->resize(wanted, std::max(dialog_->height(), wanted * 3 / 4));
        }
    }
    dialog_->exec();
    return printChosen_;
}

QPageLayout PrintPreview::pageLayout() const {
    return printer_->pageLayout();
}

std::optional<PrintPreview::Seen> PrintPreview::seen(const QPrinter* printer) const {
    if (printer != printer_.get() || view_ == nullptr || !view_->isVisible() ||
        view_->scene() == nullptr) {
        return std::nullopt;
    }
    const QList<QGraphicsItem*> pages = view_->scene()->items();
    if (pages.size() != 1) {
        return std::nullopt;
    }
    // The scene's page is the printer's paper in its device pixels, the printable area drawn
    // at its place on it.
    const int resolution = printer->resolution();
    const QPageLayout layout = printer->pageLayout();
    const QRectF inView =
        pages.front()
            ->mapFromScene(view_->mapToScene(view_->viewport()->rect()).boundingRect())
            .boundingRect()
            .translated(-QPointF(layout.paintRectPixels(resolution).topLeft()));
    const double toPoints = kPreviewPointsPerInch / resolution;
    const QRectF area(QPointF(0, 0), layout.paintRect(QPageLayout::Point).size());
    return Seen{view_->transform().m11() * resolution * view_->devicePixelRatioF(),
                QRectF(inView.topLeft() * toPoints, inView.size() * toPoints) & area};
}

bool PrintPreview::needsRedraw() const {
    const auto now = seen(printer_.get());
    if (!now || drawnDpi_ <= 0) {
        return false;
    }
    if (now->dpi <= kPageDpi) {
        // Back to a distant view: the whole page again, as at the start.
        return drawnDpi_ > kPageDpi || !drawnPart_.isEmpty();
    }
    // Sharper than drawn blurs; much coarser than drawn loses thin strokes in the scaling.
    if (now->dpi > drawnDpi_ + 0.5 || now->dpi < drawnDpi_ / 1.5) {
        return true;
    }
    constexpr double kLeeway = 0.01;
    return !now->part.isEmpty() &&
           !drawnPart_.adjusted(-kLeeway, -kLeeway, kLeeway, kLeeway).contains(now->part);
}

bool PrintPreview::eventFilter(QObject* watched, QEvent* event) {
    // The viewport as it was when the filter was set: while the dialog is taken down the view
    // is no longer one to ask.
    if (event->type() == QEvent::Paint && watched == viewport_ && viewport_ != nullptr &&
        !redrawAsked_ && needsRedraw()) {
        // After this paint: the preview's widget draws its pages anew, which asks for a page.
        redrawAsked_ = true;
        QTimer::singleShot(0, this, [this] {
            redrawAsked_ = false;
            if (widget_ != nullptr && needsRedraw()) {
                widget_->updatePreview();
            }
        });
    }
    return QObject::eventFilter(watched, event);
}

void PrintPreview::chooseFittingSize() {
    if (!fit_ || !fit_->largestFitting()) {
        return;
    }
    const QString size = LetterFitMessages::sizeText(*fit_->largestFitting());
    request_.sizeText = size;
    emit sizeChosen(size);
    if (widget_ != nullptr) {
        widget_->updatePreview();
    }
}

void PrintPreview::paint(QPrinter* printer) {
    // The print is laid out as on the printer and painted into an image of the page, which the
    // preview then shows: the preview's own engine would keep every letter as an outline.
    int dpi = kPageDpi;
    QRectF part;
    if (const auto now = seen(printer); now && now->dpi > kPageDpi) {
        dpi = static_cast<int>(std::ceil(now->dpi));
        // As much again around the view, so that scrolling a little needs no new drawing.
        const QSizeF around = now->part.size() / 2;
        part =
            now->part.adjusted(-around.width(), -around.height(), around.width(), around.height());
        if (part.isEmpty()) {
            part = QRectF(now->part.topLeft(), QSizeF(1, 1));
        }
    }
    const int resolution = printer->resolution();
    // A poster's pages all stay in the preview, its images within kPosterImageBytes: the page
    // image printer draws them coarser where kPageDpi would take more. A view of several pages
    // is never seen closer than the whole page, so a poster's pages are drawn whole.
    PageImagePrinter page(printer->pageLayout(), resolution, dpi, part,
                          poster_ ? kPosterImageBytes : 0);
    QtPrinterSurface surface(QtPrinterSurface::Destination::device(&page));
    PrintReport report;
    const auto result = [&] {
        if (!poster_) {
            return PrintCommand::run(kind_, request_, picture_, false, surface, {}, &report);
        }
        PosterRequest poster = *poster_;
        PrintMessages::wordPoster(poster,
                                  [&surface] { return surface.printableAreaPoints().size(); });
        return PrintCommand::runPoster(poster, request_, picture_, false, surface, {}, &report);
    }();
    if (result && result.value().status != PrinterSurface::Outcome::Status::Failed) {
        QPainter painter(printer);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const double toPixels = resolution / kPreviewPointsPerInch;
        bool first = true;
        for (const PageImagePrinter::Page& image : page.pages()) {
            if (!first) {
                printer->newPage();
            }
            first = false;
            painter.drawImage(QRectF(image.part.topLeft() * toPixels, image.part.size() * toPixels),
                              image.image);
        }
    }
    // Kept also where the print failed, so a view that shows a failure asks for no new page.
    drawnDpi_ = page.imageDpi();
    drawnPart_ = part.isEmpty() ? QRectF() : page.part();
    fit_.reset();
    fitAction_->setEnabled(false);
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
    const LetterInk ink(request_, resolution);
    // The cells as the print laid them out, cut marks' band included.
    fit_.emplace(LetterFit::cellSize(surface.printableAreaPoints().size(), report.sheetWidth,
                                     report.sheetHeight),
                 font.size(), ink.spanFunction());
    fitAction_->setEnabled(fit_->largestFitting() && *fit_->largestFitting() != font.size());
    QString facts = PrintMessages::previewFacts(
        surface.printingFamily(font.name(), font.bold(), font.italic()), *fit_, report);
    if (poster_) {
        facts = PrintMessages::posterFacts(report, poster_->planPage) + u' ' + facts;
    }
    facts_->setText(facts);
}
