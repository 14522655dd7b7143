#include "output/qtprintersurface.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <cmath>

QtPrinterSurface::QtPrinterSurface(Destination destination, QWidget* dialogParent)
    : destination_(std::move(destination), dialogParent) {}

void QtPrinterSurface::setPageLayout(const QPageLayout& layout) {
    destination_.device().setPageLayout(layout);
    document_.setArea(destination_.printableSize());
}

void QtPrinterSurface::Print(const QString& text) {
    if (!readyToPlace())
        return;
    document_.print(text, styles_.current(destination_.device()), styles_);
}

double QtPrinterSurface::TextHeight(const QString&) {
    const PrintDocument::Scale& scale = document_.scale();
    const double unitHeight = destination_.printableSize().height() / (scale.y2 - scale.y1);
    if (!std::isfinite(unitHeight) || unitHeight == 0)
        return 0;
    return styles_.height(styles_.current(destination_.device())) / std::abs(unitHeight);
}

void QtPrinterSurface::Line(double x1, double y1, double x2, double y2, double widthPoints) {
    if (!readyToPlace())
        return;
    constexpr double kPointsPerInch = 72.0;
    document_.line({x1, y1}, {x2, y2},
                   widthPoints * destination_.device().resolution() / kPointsPerInch);
}

bool QtPrinterSurface::readyToPlace() {
    if (!document_.isOpen())
        beginDocument();
    if (failure_)
        return false;
    if (!document_.scaleHasArea()) {
        const PrintDocument::Scale& scale = document_.scale();
        failure_ = QStringLiteral(
                       "Der Maßstab (%1, %2)-(%3, %4) des Druckers „%5“ hat keine "
                       "Fläche.")
                       .arg(scale.x1)
                       .arg(scale.y1)
                       .arg(scale.x2)
                       .arg(scale.y2)
                       .arg(destination_.label()) +
                   PrintDestination::nothingPrinted();
        return false;
    }
    return true;
}

PrinterSurface::Outcome QtPrinterSurface::EndDoc() {
    Outcome outcome;
    if (!document_.isOpen()) {
        outcome = {Outcome::Status::Failed,
                   QStringLiteral("Es gibt nichts zu drucken: seit dem letzten Ausdruck wurde "
                                  "nichts ausgegeben.")};
    } else if (failure_) {
        outcome = {Outcome::Status::Failed, *failure_};
    } else {
        outcome = destination_.deliver([this](QPainter& painter, const QPaintDevice* device) {
            document_.paint(painter, device, styles_, destination_.printableSize());
        });
    }
    resetDocument();
    return outcome;
}

void QtPrinterSurface::ShowPrinter() {
    destination_.choose();
    // The dialog may have changed the page and the resolution, which place and measure the
    // letters from here on.
    document_.setArea(destination_.printableSize());
    if (document_.isEmpty())
        styles_.clear();
}

void QtPrinterSurface::beginDocument() {
    resetDocument();
    document_.begin(destination_.printableSize());
    failure_ = destination_.problem();
}

void QtPrinterSurface::resetDocument() {
    document_.clear();
    styles_.clear();
    failure_.reset();
}
