#include "desktop/pageimageprinter.h"

#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QPrintEngine>
#include <QTransform>

#include <climits>
#include <cmath>

/// The printer's page layout, resolution and metrics, as a PDF printer with the same page
/// gives them: what a print measures its letters and its area by.
class PageImagePrinter::Metrics : public QPrintEngine {
public:
    Metrics(const QPageLayout& layout, int resolution) : layout_(layout), resolution_(resolution) {}

    void setProperty(PrintEnginePropertyKey key, const QVariant& value) override {
        switch (key) {
            case PPK_QPageLayout:
                layout_ = value.value<QPageLayout>();
                break;
            case PPK_Resolution:
                resolution_ = value.toInt();
                break;
            default:
                break;
        }
    }

    QVariant property(PrintEnginePropertyKey key) const override {
        switch (key) {
            case PPK_QPageLayout:
                return QVariant::fromValue(layout_);
            case PPK_Resolution:
                return resolution_;
            case PPK_FullPage:
                return false;
            case PPK_PageRect:
                return layout_.paintRectPixels(resolution_);
            case PPK_PaperRect:
                return layout_.fullRectPixels(resolution_);
            case PPK_Orientation:
                return layout_.orientation();
            default:
                return {};
        }
    }

    bool newPage() override { return false; }
    bool abort() override { return false; }
    QPrinter::PrinterState printerState() const override { return QPrinter::Idle; }

    int metric(QPaintDevice::PaintDeviceMetric id) const override {
        switch (id) {
            case QPaintDevice::PdmWidth:
                return layout_.paintRectPixels(resolution_).width();
            case QPaintDevice::PdmHeight:
                return layout_.paintRectPixels(resolution_).height();
            case QPaintDevice::PdmWidthMM:
                return qRound(layout_.paintRect(QPageLayout::Millimeter).width());
            case QPaintDevice::PdmHeightMM:
                return qRound(layout_.paintRect(QPageLayout::Millimeter).height());
            case QPaintDevice::PdmNumColors:
                return INT_MAX;
            case QPaintDevice::PdmDepth:
                return 32;
            case QPaintDevice::PdmDpiX:
            case QPaintDevice::PdmDpiY:
            case QPaintDevice::PdmPhysicalDpiX:
            case QPaintDevice::PdmPhysicalDpiY:
                return resolution_;
            case QPaintDevice::PdmDevicePixelRatio:
                return 1;
            case QPaintDevice::PdmDevicePixelRatioScaled:
                return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QPageLayout layout_;
    int resolution_;
};

/// Passes what a painter draws on the printer on to a painter on the page image, scaled from
/// the printer's device pixels to the image's.
class PageImagePrinter::Painting : public QPaintEngine {
public:
    /// `origin` is the image's top-left corner in the printer's device pixels.
    Painting(QImage& page, double scale, QPointF origin)
        : QPaintEngine(AllFeatures), page_(page), scale_(scale), origin_(origin) {}

    bool begin(QPaintDevice*) override {
        page_.fill(Qt::white);
        if (!painter_.begin(&page_)) {
            return false;
        }
        painter_.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter_.setTransform(scaling());
        return true;
    }

    bool end() override { return painter_.end(); }

    // The clip a print sets is its printable area, which the image is.
    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags dirty = state.state();
        if (dirty & DirtyPen) {
            // A line thinner than a pixel of the image (a cut mark's 0.25 points) is drawn a
            // pixel wide, as viewers do, so it shows at every zoom.
            QPen pen = state.pen();
            if (pen.widthF() > 0 && pen.widthF() * scale_ < 1) {
                pen.setWidthF(1 / scale_);
            }
            painter_.setPen(pen);
        }
        if (dirty & DirtyBrush) {
            painter_.setBrush(state.brush());
        }
        if (dirty & DirtyBrushOrigin) {
            painter_.setBrushOrigin(state.brushOrigin());
        }
        if (dirty & DirtyFont) {
            painter_.setFont(state.font());
        }
        if (dirty & DirtyBackground) {
            painter_.setBackground(state.backgroundBrush());
        }
        if (dirty & DirtyBackgroundMode) {
            painter_.setBackgroundMode(state.backgroundMode());
        }
        if (dirty & DirtyTransform) {
            painter_.setTransform(state.transform() * scaling());
        }
        if (dirty & DirtyCompositionMode) {
            painter_.setCompositionMode(state.compositionMode());
        }
        if (dirty & DirtyOpacity) {
            painter_.setOpacity(state.opacity());
        }
    }

    void drawPath(const QPainterPath& path) override { painter_.drawPath(path); }
    void drawLines(const QLineF* lines, int count) override { painter_.drawLines(lines, count); }
    void drawRects(const QRectF* rects, int count) override { painter_.drawRects(rects, count); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        if (mode == PolylineMode) {
            painter_.drawPolyline(points, count);
        } else {
            painter_.drawPolygon(points, count,
                                 mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        }
    }
    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override {
        painter_.drawPixmap(target, pixmap, source);
    }
    void drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override {
        painter_.drawImage(target, image, source, flags);
    }
    void drawTextItem(const QPointF& at, const QTextItem& text) override {
        painter_.drawTextItem(at, text);
    }

    Type type() const override { return User; }

private:
    QTransform scaling() const {
        return QTransform::fromTranslate(-origin_.x(), -origin_.y()) *
               QTransform::fromScale(scale_, scale_);
    }

    QImage& page_;
    double scale_;
    QPointF origin_;
    QPainter painter_;
};

namespace {

constexpr double kPointsPerInch = 72;

/// `part` of the printable area (in points) widened to whole pixels of `dpi`; the whole area
/// where it is empty.
QRect partPixels(const QPageLayout& layout, int dpi, QRectF part) {
    const QRect area(QPoint(0, 0), layout.paintRectPixels(dpi).size());
    if (part.isEmpty()) {
        return area;
    }
    const double scale = dpi / kPointsPerInch;
    const QRectF pixels(part.topLeft() * scale, part.size() * scale);
    return QRect(QPoint(int(std::floor(pixels.left())), int(std::floor(pixels.top()))),
                 QPoint(int(std::ceil(pixels.right())) - 1, int(std::ceil(pixels.bottom())) - 1)) &
           area;
}

}  // namespace

PageImagePrinter::PageImagePrinter(const QPageLayout& layout, int resolution, int imageDpi,
                                   QRectF part)
    : QPrinter(HighResolution) {
    const QRect pixels = partPixels(layout, imageDpi, part);
    const double toPoints = kPointsPerInch / imageDpi;
    part_ = QRectF(QPointF(pixels.topLeft()) * toPoints, QSizeF(pixels.size()) * toPoints);
    page_ = QImage(pixels.size(), QImage::Format_RGB32);
    page_.fill(Qt::white);
    metrics_ = std::make_unique<Metrics>(layout, resolution);
    painting_ = std::make_unique<Painting>(page_, double(imageDpi) / resolution,
                                           QPointF(pixels.topLeft()) * resolution / imageDpi);
    setEngines(metrics_.get(), painting_.get());
}

PageImagePrinter::~PageImagePrinter() = default;
