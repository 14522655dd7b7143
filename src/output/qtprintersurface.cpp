#include "output/qtprintersurface.h"

#include "output/copydevices.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <cmath>
#include <utility>

QtPrinterSurface::QtPrinterSurface(Destination destination, QWidget* dialogParent)
    : destination_(std::move(destination), dialogParent) {}

void QtPrinterSurface::setPageLayout(const QPageLayout& layout) {
    destination_.device().setPageLayout(layout);
    document_.setArea(destination_.printableSize());
    placing_ = false;
}

void QtPrinterSurface::Print(const QString& text) {
    if (!readyToPlace())
        return;
    document_.print(text, styles_.current(destination_.device()), styles_);
    if (document_.placed() >= nextPart_)
        endPart();
}

void QtPrinterSurface::endPart() {
    // Cut between two glyph runs, so that the page's content is drawn in the same order and in
    // the same runs as without parts (a made-up bold draws a run twice, one pass after the
    // other).
    document_.endPartAfterRuns([this] { return destination_.newPart(); });
    nextPart_ = document_.placed() + kPartTexts;
}

double QtPrinterSurface::TextHeight(const QString&) {
    const PrintDocument::Scale& scale = document_.scale();
    // An area 800 dots high under a scale from 0 to 100 gives 8 per unit, so a line height of 40
    // comes out as 5. A scale running upwards makes this negative, hence the abs() below; y1 equal
    // to y2 makes it infinite or NaN, and the result 0.
    const double unitHeight = destination_.printableSize().height() / (scale.y2 - scale.y1);
    if (!std::isfinite(unitHeight) || unitHeight == 0)
        return 0;
    return styles_.height(styles_.current(destination_.device())) / std::abs(unitHeight);
}

void QtPrinterSurface::Line(double x1, double y1, double x2, double y2, double widthPoints) {
    if (!readyToPlace())
        return;
    constexpr double kPointsPerInch = 72.0;
    // Points become dots here: 0.72 points at 600 dpi are 6 dots.
    document_.line({x1, y1}, {x2, y2},
                   widthPoints * destination_.device().resolution() / kPointsPerInch);
}

std::optional<PrintNote> QtPrinterSurface::scaleProblem() const {
    const PrintDocument::Scale& scale = document_.scale();
    if (!document_.scaleHasArea()) {
        PrintNote note = destination_.about(PrintNote::Kind::ScaleWithoutArea);
        note.scale = {scale.x1, scale.y1, scale.x2, scale.y2};
        return note;
    }
    // A cell smaller than one dot of the printer prints nothing that can be read, and a page
    // of them only fills memory.
    // The printable area comes in hundredths of an inch; a cell of exactly one dot is one.
    constexpr double kOneDot = 1 - 1e-9;
    const QSizeF unit = document_.unit();
    if (unit.width() >= kOneDot && unit.height() >= kOneDot)
        return std::nullopt;
    const QPrinter& printer = destination_.device();
    PrintNote note(PrintNote::Kind::CellsBelowDot);
    note.scale = {scale.x1, scale.y1, scale.x2, scale.y2};
    note.path = pictureFile_;
    note.area = destination_.printableAreaPoints().size();
    note.detail = printer.pageLayout().pageSize().name();
    note.count = printer.resolution();
    return note;
}

bool QtPrinterSurface::checkReadyToPlace() {
    placing_ = false;
    if (!document_.isOpen())
        beginDocument();
    if (failure_ || destination_.cancelled())
        return false;
    if (const auto problem = scaleProblem()) {
        failure_ = problem;
        return false;
    }
    if (document_.placed() >= kMaxPlaced) {
        PrintNote note{PrintNote::Kind::TooManyTexts};
        note.path = pictureFile_;
        note.count = kMaxPlaced;
        // A family without a bold face has its bold drawn twice, which counted so.
        note.family = styles_.drawnTwice().value_or(QString());
        failure_ = note;
        return false;
    }
    if (!document_.isPainting()) {
        auto page = destination_.openPage();
        if (!page) {
            failure_ = page.error();
            return false;
        }
        document_.paintOnto(*page.value(), &destination_.device(), styles_);
    }
    placing_ = true;
    return true;
}

bool QtPrinterSurface::BeginCopies(const std::vector<QPointF>& offsets) {
    if (!repeatsAsForm_ || !readyToPlace() || !document_.isEmpty())
        return false;
    const QSizeF unit = document_.unit();
    std::vector<QPointF> pixels;
    for (const QPointF& offset : offsets)
        pixels.emplace_back(offset.x() * unit.width(), offset.y() * unit.height());
    if (destination_.paintsDevice()) {
        // A preview's page draws the copies' glyphs itself, each where it lands, without the
        // walk placing them again.
        document_.repeatCopies(std::move(pixels),
                               dynamic_cast<CopyDevices*>(&destination_.device()));
        copiesDrawn_ = true;
        return true;
    }
    // The PDF's form is placed at whole device pixels.
    for (QPointF& offset : pixels)
        offset = QPointF(std::round(offset.x()), std::round(offset.y()));
    return destination_.repeatPage(pixels);
}

void QtPrinterSurface::EndCopies() {
    if (!readyToPlace())
        return;
    document_.finish();
    if (std::exchange(copiesDrawn_, false)) {
        document_.repeatCopies({});
        return;
    }
    if (!destination_.newPage()) {
        failure_ = PrintNote{PrintNote::Kind::PdfNotBegun};
        return;
    }
    // The page that places the copies is one part of its own: it is cut only as far on.
    nextPart_ = document_.placed() + kPartTexts;
}

void QtPrinterSurface::NewPage() {
    // A page is begun where nothing was drawn yet, so an empty sheet is still a page.
    if (!readyToPlace())
        return;
    document_.finish();
    if (!destination_.newPage()) {
        failure_ = PrintNote{PrintNote::Kind::PdfNotBegun};
        return;
    }
    // The bound on what a page holds counts each page afresh.
    document_.nextPage();
    nextPart_ = kPartTexts;
    placing_ = false;
}

PrinterSurface::Outcome QtPrinterSurface::EndDoc() {
    Outcome outcome;
    if (!document_.isOpen()) {
        destination_.discard();
        outcome = {Outcome::Status::Failed, PrintNote{PrintNote::Kind::NothingToPrint}};
    } else if (destination_.cancelled()) {
        destination_.discard();
        outcome = {Outcome::Status::Discarded, {}};
    } else if (failure_) {
        destination_.discard();
        outcome = {Outcome::Status::Failed, *failure_};
    } else if (document_.partFailed()) {
        destination_.discard();
        outcome = {Outcome::Status::Failed, PrintNote{PrintNote::Kind::PdfNotBegun}};
    } else {
        if (document_.isPainting())
            document_.finish();
        outcome = destination_.deliver(document_.placed() >= kLongPage);
    }
    resetDocument();
    return outcome;
}

void QtPrinterSurface::KillDoc() {
    destination_.discard();
    resetDocument();
}

bool QtPrinterSurface::ShowPrinter() {
    const bool goOn = destination_.choose();
    placing_ = false;
    // The dialog may have changed the page and the resolution, which place and measure the
    // letters from here on.
    document_.setArea(destination_.printableSize());
    if (document_.isEmpty())
        styles_.clear();
    return goOn;
}

// The reset comes first, since it would wipe the failure that prepare() returns. begin() runs
// after a failed prepare() too, so that EndDoc() finds an open document and reports that failure
// instead of an empty print.
void QtPrinterSurface::beginDocument() {
    resetDocument();
    failure_ = destination_.prepare();
    document_.begin(destination_.printableSize());
}

void QtPrinterSurface::resetDocument() {
    placing_ = false;
    copiesDrawn_ = false;
    nextPart_ = kPartTexts;
    document_.clear();
    styles_.clear();
    failure_.reset();
}
