#include "output/qtprintersurface.h"

#include "messages/fontmessages.h"

#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <cmath>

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

std::optional<QString> QtPrinterSurface::scaleProblem() const {
    const PrintDocument::Scale& scale = document_.scale();
    if (!document_.scaleHasArea()) {
        return QStringLiteral("Der Maßstab (%1, %2)-(%3, %4) des Druckers „%5“ hat keine Fläche.")
                   .arg(QString::number(scale.x1), QString::number(scale.y1),
                        QString::number(scale.x2), QString::number(scale.y2),
                        destination_.label()) +
               PrintDestination::nothingPrinted();
    }
    // A cell smaller than one dot of the printer prints nothing that can be read, and a page
    // of them only fills memory.
    // The printable area comes in hundredths of an inch; a cell of exactly one dot is one.
    constexpr double kOneDot = 1 - 1e-9;
    const QSizeF unit = document_.unit();
    if (unit.width() >= kOneDot && unit.height() >= kOneDot)
        return std::nullopt;
    const QLocale german(QLocale::German, QLocale::Germany);
    const QRectF area = destination_.printableAreaPoints();
    constexpr double kMillimetresPerPoint = 25.4 / 72.0;
    const QPrinter& printer = destination_.device();
    return QStringLiteral(
               "Das Bild „%1“ ist zu groß für eine Seite: Sein Raster von %2 × %3 "
               "Feldern gäbe auf dem druckbaren Bereich von %4 × %5 mm (%6, %7 dpi) "
               "Felder, die kleiner als ein Druckpunkt sind.")
               .arg(pictureFile_, german.toString(std::abs(scale.x2 - scale.x1), 'g', 12),
                    german.toString(std::abs(scale.y2 - scale.y1), 'g', 12),
                    german.toString(area.width() * kMillimetresPerPoint, 'f', 0),
                    german.toString(area.height() * kMillimetresPerPoint, 'f', 0),
                    printer.pageLayout().pageSize().name(), QString::number(printer.resolution())) +
           PrintDestination::nothingPrinted();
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
        const QLocale german(QLocale::German, QLocale::Germany);
        const std::optional<QString>& twice = styles_.drawnTwice();
        const QString madeUpBold =
            twice ? QLatin1Char(' ') + FontMessages::madeUpBold(*twice) : QString();
        failure_ = QStringLiteral(
                       "Das Bild „%1“ ist zu groß für eine Seite: Auf ihr stünden mehr "
                       "als %2 Zeichen, mehr als ein Druckauftrag fassen kann.")
                       .arg(pictureFile_, german.toString(kMaxPlaced)) +
                   madeUpBold + PrintDestination::nothingPrinted();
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

PrinterSurface::Outcome QtPrinterSurface::EndDoc() {
    Outcome outcome;
    if (!document_.isOpen()) {
        destination_.discard();
        outcome = {Outcome::Status::Failed,
                   QStringLiteral("Es gibt nichts zu drucken: seit dem letzten Ausdruck wurde "
                                  "nichts ausgegeben.")};
    } else if (destination_.cancelled()) {
        destination_.discard();
        outcome = {Outcome::Status::Discarded, {}};
    } else if (failure_) {
        destination_.discard();
        outcome = {Outcome::Status::Failed, *failure_};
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

void QtPrinterSurface::beginDocument() {
    resetDocument();
    failure_ = destination_.prepare();
    document_.begin(destination_.printableSize());
}

void QtPrinterSurface::resetDocument() {
    placing_ = false;
    document_.clear();
    styles_.clear();
    failure_.reset();
}
