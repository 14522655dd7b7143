#pragma once

#include "printing/letterfit.h"
#include "printing/printcommand.h"
#include "printing/printkind.h"
#include "printing/printproblem.h"
#include "printing/printreport.h"
#include "printing/printrequest.h"

#include <QObject>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QAction;
class QGraphicsView;
class QLabel;
class QPrintPreviewDialog;
class QPrintPreviewWidget;
class QPrinter;
class QWidget;

/// "Vorschau …" of one of the two prints: Qt's print preview dialog (zoom, whole page, page
/// setup), its page drawn by the very document a print sends. Each time the dialog asks for the
/// page, PrintCommand::run prints the panel's values, as read when the preview opened, onto a
/// printer surface whose destination is a printer laid out as the dialog's, which paints the
/// page into an image (PageImagePrinter) that the dialog then shows; nothing is written or
/// sent.
///
/// Under the page a line tells the family that really prints, the letters' and the cells' size
/// and, where the letters run into each other, the largest size at which they would not. The
/// toolbar's "Passende Größe" (Ctrl+G) sets that size, here and in the panel. The dialog's
/// "Drucken" closes it and leaves the print to the window, which runs the one its button runs;
/// closing it prints nothing. For the postcards the toolbar also holds the panel's
/// "Schnittmarken", which redraws the page when it changes.
///
/// The page is drawn as sharp as the view shows it: at least at kPageDpi, the whole page; seen
/// closer than that, only the part in view (and as much again around it, for scrolling) at the
/// resolution of the view, drawn anew when the zoom changes or the view moves beyond it.
///
/// The single sheet's toolbar offers "Als Plakat drucken …", which asks the window for the
/// poster (posterRequested). A poster's preview (made with a PosterRequest) shows all its pages,
/// each its sheet as PrintCommand::runPoster prints it, whole, at kPageDpi where all pages' images
/// stay within kPosterImageBytes, and coarser where they would not.
class PrintPreview : public QObject {
    Q_OBJECT

public:
    /// The least resolution the page is drawn in, the whole page at once: letters of 4 points
    /// are 11 pixels high.
    static constexpr int kPageDpi = 200;

    /// A preview of `kind` with `request` of `picture`, on the page and at the resolution of
    /// `like` (the printer the print goes to) where given. `cutMarks`, where given, is the
    /// panel's action; its state decides the cut marks from here on.
    PrintPreview(PrintKind kind, const PrintRequest& request, const PrintPicture& picture,
                 const QPrinter* like, QAction* cutMarks, QWidget* parent);
    /// The preview of `poster` of the single sheet's print with `request` of `picture`. Where
    /// the poster's plan page has no heading or places worded, the preview words them, the
    /// poster's size from the page it lays out.
    PrintPreview(const PosterRequest& poster, const PrintRequest& request,
                 const PrintPicture& picture, const QPrinter* like, QWidget* parent);
    ~PrintPreview() override;

    /// The most bytes a poster's page images take together: 16 A4 pages at kPageDpi.
    static constexpr std::int64_t kPosterImageBytes = std::int64_t{256} * 1024 * 1024;

    QPrintPreviewDialog& dialog() const { return *dialog_; }
    /// The line under the page.
    QLabel& facts() const { return *facts_; }
    /// The dialog's "Drucken", which now closes it for the window's print.
    QAction* printAction() const { return printAction_; }
    /// "Passende Größe" of the toolbar: enabled where a size fits and it is not the size set.
    QAction* fitAction() const { return fitAction_; }
    /// "Als Plakat drucken …" of the single sheet's toolbar; none in the other previews.
    QAction* posterAction() const { return posterAction_; }
    /// Whether this is a poster's preview.
    bool isPoster() const { return poster_.has_value(); }

    /// Shows the dialog until the user closes it; true where "Drucken" closed it.
    bool exec();

    /// Prints the preview's print onto `printer`, as the dialog asks for its page, and tells
    /// the facts line what it laid out.
    void paint(QPrinter* printer);

    /// The page as the user last set it up in the dialog.
    QPageLayout pageLayout() const;
    /// Why the last paint drew no page, where it drew none.
    const std::optional<PrintProblem>& problem() const { return problem_; }
    /// What the last paint laid out.
    const PrintReport& report() const { return report_; }

    /// The resolution the page was last drawn in, in dots per inch, and the part of the
    /// printable area drawn, in points from its top-left corner (empty for the whole area).
    double drawnDpi() const { return drawnDpi_; }
    QRectF drawnPart() const { return drawnPart_; }

signals:
    /// "Passende Größe" set the size to `sizeText`, as the size box writes it.
    void sizeChosen(const QString& sizeText);
    /// "Als Plakat drucken …" was chosen: the window offers the poster of this print.
    void posterRequested();

protected:
    /// Notes when the view shows the page sharper or elsewhere than it was drawn.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PrintPreview(PrintKind kind, const PrintRequest& request, const PrintPicture& picture,
                 const QPrinter* like, QAction* cutMarks, QWidget* parent,
                 const PosterRequest* poster);
    /// What of the page the view shows now: device pixels per inch of the page and the part
    /// of the printable area in view, in points. Empty while the view shows no page of
    /// `printer`.
    struct Seen {
        double dpi;
        QRectF part;
    };
    std::optional<Seen> seen(const QPrinter* printer) const;
    /// Whether the page drawn last looks blurred or is missing where the view now shows it.
    bool needsRedraw() const;
    /// Takes the dialog's own print action over, or adds one where the dialog has none.
    void takeOverPrintAction();
    /// Sets the size that fits, here and (by sizeChosen) in the panel.
    void chooseFittingSize();

    PrintKind kind_;
    PrintRequest request_;
    PrintPicture picture_;
    std::unique_ptr<QPrinter> printer_;
    QPrintPreviewDialog* dialog_ = nullptr;
    QPrintPreviewWidget* widget_ = nullptr;
    QLabel* facts_ = nullptr;
    QAction* printAction_ = nullptr;
    QAction* fitAction_ = nullptr;
    QAction* posterAction_ = nullptr;
    std::optional<PosterRequest> poster_;
    QGraphicsView* view_ = nullptr;
    /// The view's viewport, whose paints tell when the page is to be drawn anew.
    QObject* viewport_ = nullptr;
    bool printChosen_ = false;
    bool redrawAsked_ = false;
    double drawnDpi_ = 0;
    QRectF drawnPart_;
    std::optional<PrintProblem> problem_;
    PrintReport report_;
    std::optional<LetterFit> fit_;
};
