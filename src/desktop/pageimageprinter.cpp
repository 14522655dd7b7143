#include "desktop/pageimageprinter.h"

#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QPrintEngine>
#include <QTransform>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <numeric>

/// The printer's page layout, resolution and metrics, as a PDF printer with the same page
/// gives them: what a print measures its letters and its area by.
class PageImagePrinter::Metrics : public QPrintEngine {
public:
    /// `turnPage` ends a page and begins the next; `active` tells whether a painter paints.
    Metrics(const QPageLayout& layout, int resolution, std::function<bool()> turnPage,
            std::function<bool()> active)
        : layout_(layout),
          resolution_(resolution),
          turnPage_(std::move(turnPage)),
          active_(std::move(active)) {}

    // Only the layout and the resolution are kept, and later answers follow them. The image size
    // and the drawing scale are set once, in the printer's constructor.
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
            // Not full page: the origin is the corner of the printable area, which is also the
            // image's corner.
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

    bool newPage() override { return turnPage_(); }
    bool abort() override { return false; }
    // QPrinter begins a new page only while the printer is active.
    QPrinter::PrinterState printerState() const override {
        return active_() ? QPrinter::Active : QPrinter::Idle;
    }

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
                // The count for 32 bits does not fit into an int, so the largest int stands for
                // it.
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
                // Qt expects this ratio as a fixed-point integer; the bare factor means a ratio of
                // 1.
                return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QPageLayout layout_;
    int resolution_;
    std::function<bool()> turnPage_;
    std::function<bool()> active_;
};

/// Passes what a painter draws on the printer on to a painter on the page image, scaled from
/// the printer's device pixels to the image's.
class PageImagePrinter::Painting : public QPaintEngine {
public:
    /// `origin` is the image's top-left corner in the printer's device pixels.
    Painting(QImage* page, double scale, QPointF origin)
        : QPaintEngine(AllFeatures), page_(page), scale_(scale), origin_(origin) {}

    bool begin(QPaintDevice*) override {
        page_->fill(Qt::white);
        return beginImage();
    }

    bool end() override { return painter_.end(); }

    bool painting() const { return painter_.isActive(); }

    /// Ends painting on the current image, which may then be changed.
    void endImage() { painter_.end(); }
    /// Goes on on `page`, with what the printer's painter set kept.
    bool turnTo(QImage* page, double scale, QPointF origin) {
        page_ = page;
        scale_ = scale;
        origin_ = origin;
        page_->fill(Qt::white);
        if (!beginImage()) {
            return false;
        }
        painter_.setPen(imagePen(pen_));
        painter_.setBrush(brush_);
        painter_.setBrushOrigin(brushOrigin_);
        painter_.setFont(font_);
        painter_.setBackground(background_);
        painter_.setBackgroundMode(backgroundMode_);
        painter_.setCompositionMode(compositionMode_);
        painter_.setOpacity(opacity_);
        return true;
    }

    // The clip a print sets is its printable area, which the image is. What is set is kept for
    // the next page's image, which the printer's painter does not set again.
    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags dirty = state.state();
        if (dirty & DirtyPen) {
            pen_ = state.pen();
            painter_.setPen(imagePen(pen_));
        }
        if (dirty & DirtyBrush) {
            brush_ = state.brush();
            painter_.setBrush(brush_);
        }
        if (dirty & DirtyBrushOrigin) {
            brushOrigin_ = state.brushOrigin();
            painter_.setBrushOrigin(brushOrigin_);
        }
        if (dirty & DirtyFont) {
            font_ = state.font();
            painter_.setFont(font_);
        }
        if (dirty & DirtyBackground) {
            background_ = state.backgroundBrush();
            painter_.setBackground(background_);
        }
        if (dirty & DirtyBackgroundMode) {
            backgroundMode_ = state.backgroundMode();
            painter_.setBackgroundMode(backgroundMode_);
        }
        if (dirty & DirtyTransform) {
            transform_ = state.transform();
            painter_.setTransform(transform_ * scaling());
        }
        if (dirty & DirtyCompositionMode) {
            compositionMode_ = state.compositionMode();
            painter_.setCompositionMode(compositionMode_);
        }
        if (dirty & DirtyOpacity) {
            opacity_ = state.opacity();
            painter_.setOpacity(opacity_);
        }
    }

    void drawPath(const QPainterPath& path) override { painter_.drawPath(path); }
    void drawLines(const QLineF* lines, int count) override { painter_.drawLines(lines, count); }
    void drawRects(const QRectF* rects, int count) override { painter_.drawRects(rects, count); }
    // A polyline stays open and unfilled. Convex polygons go with the odd-even rule, which fills
    // them just as winding would.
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
    bool beginImage() {
        if (!painter_.begin(page_)) {
            return false;
        }
        painter_.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter_.setTransform(transform_ * scaling());
        return true;
    }

    QTransform scaling() const {
        return QTransform::fromTranslate(-origin_.x(), -origin_.y()) *
               QTransform::fromScale(scale_, scale_);
    }

    /// A line thinner than a pixel of the image (a cut mark's 0.25 points) is drawn a pixel
    /// wide, as viewers do, so it shows at every zoom.
    QPen imagePen(QPen pen) const {
        if (pen.widthF() > 0 && pen.widthF() * scale_ < 1) {
            pen.setWidthF(1 / scale_);
        }
        return pen;
    }

    QImage* page_;
    double scale_;
    QPointF origin_;
    QPainter painter_;
    QPen pen_;
    QBrush brush_;
    QPointF brushOrigin_;
    QFont font_;
    QBrush background_;
    Qt::BGMode backgroundMode_ = Qt::TransparentMode;
    QTransform transform_;
    QPainter::CompositionMode compositionMode_ = QPainter::CompositionMode_SourceOver;
    double opacity_ = 1;
};

/// Where a copy of the page's texts is drawn apart: an image of the part of the page the copy
/// can reach, painted as the page is, measured as the printer is.
class PageImagePrinter::CopyDevice : public QPaintDevice {
public:
    /// How many metrics a device has, PdmWidth to PdmDevicePixelRatioScaled.
    static constexpr int kMetrics = QPaintDevice::PdmDevicePixelRatioScaled + 1;

    /// `at` is the image's top-left corner in the page's image, `origin` in the printer's
    /// device pixels.
    CopyDevice(const QRect& at, double scale, QPointF origin, std::array<int, kMetrics> metrics)
        : image_(at.size(), QImage::Format_RGB32),
          at_(at.topLeft()),
          metrics_(metrics),
          painting_(&image_, scale, origin) {}

    QPaintEngine* paintEngine() const override { return &painting_; }
    const QImage& image() const { return image_; }
    QPoint at() const { return at_; }
    bool isNull() const { return image_.isNull(); }

protected:
    int metric(PaintDeviceMetric id) const override {
        return id > 0 && id < kMetrics ? metrics_[id] : QPaintDevice::metric(id);
    }

private:
    QImage image_;
    QPoint at_;
    std::array<int, kMetrics> metrics_;
    mutable Painting painting_;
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
                                   QRectF part, std::int64_t maxBytes)
    : QPrinter(HighResolution),
      layout_(layout),
      resolution_(resolution),
      imageDpi_(imageDpi),
      asked_(part),
      maxBytes_(maxBytes) {
    makePage();
    metrics_ = std::make_unique<Metrics>(
        layout, resolution, [this] { return turnPage(); },
        [this] { return painting_ && painting_->painting(); });
    painting_ = std::make_unique<Painting>(&page_, double(imageDpi_) / resolution_, origin());
    setEngines(metrics_.get(), painting_.get());
}

// Defined here, where Metrics and Painting are complete types, as the unique_ptrs need for
// deletion. Painting goes before the image it refers to.
PageImagePrinter::~PageImagePrinter() = default;

QPointF PageImagePrinter::origin() const {
    return QPointF(partPixels(layout_, imageDpi_, asked_).topLeft()) * resolution_ / imageDpi_;
}

void PageImagePrinter::makePage() {
    const QRect pixels = partPixels(layout_, imageDpi_, asked_);
    const double toPoints = kPointsPerInch / imageDpi_;
    part_ = QRectF(QPointF(pixels.topLeft()) * toPoints, QSizeF(pixels.size()) * toPoints);
    page_ = QImage(pixels.size(), QImage::Format_RGB32);
    page_.fill(Qt::white);
}

bool PageImagePrinter::turnPage() {
    painting_->endImage();
    done_.push_back({page_, part_});
    if (maxBytes_ > 0) {
        const auto bytes = [this] {
            return std::accumulate(
                done_.begin(), done_.end(), std::int64_t{0},
                [](std::int64_t sum, const Page& page) { return sum + page.image.sizeInBytes(); });
        };
        const auto pageBytes = [this] {
            const QRect pixels = partPixels(layout_, imageDpi_, asked_);
            return std::int64_t{4} * pixels.width() * pixels.height();
        };
        // The pages before are shrunk as the next one is begun coarser, so all stay alike.
        while (imageDpi_ > 1 && bytes() + pageBytes() > maxBytes_) {
            imageDpi_ = std::max(1, imageDpi_ / 2);
            const QRect pixels = partPixels(layout_, imageDpi_, asked_);
            const double toPoints = kPointsPerInch / imageDpi_;
            for (Page& page : done_) {
                page.image = page.image.scaled(pixels.size(), Qt::IgnoreAspectRatio,
                                               Qt::SmoothTransformation);
                page.part =
                    QRectF(QPointF(pixels.topLeft()) * toPoints, QSizeF(pixels.size()) * toPoints);
            }
        }
    }
    makePage();
    return painting_->turnTo(&page_, double(imageDpi_) / resolution_, origin());
}

std::unique_ptr<QPaintDevice> PageImagePrinter::makeCopyDevice(QPointF offset) {
    // Letters reach a little beyond where they are placed; the join keeps the page's pixels
    // wherever the copy drew nothing, so its image may reach into the page's own letters.
    constexpr int kReach = 64;
    const double scale = double(imageDpi_) / resolution_;
    const QPointF start = (offset - origin()) * scale;
    const QRect at =
        QRect(QPoint(int(std::floor(start.x())) - kReach, int(std::floor(start.y())) - kReach),
              QPoint(page_.width() - 1, page_.height() - 1)) &
        page_.rect();
    if (at.isEmpty()) {
        return nullptr;
    }
    std::array<int, CopyDevice::kMetrics> metrics{};
    for (int id = 1; id < CopyDevice::kMetrics; ++id) {
        metrics[id] = metrics_->metric(static_cast<QPaintDevice::PaintDeviceMetric>(id));
    }
    auto device =
        std::make_unique<CopyDevice>(at, scale, origin() + QPointF(at.topLeft()) / scale, metrics);
    if (device->isNull()) {
        return nullptr;
    }
    return device;
}

void PageImagePrinter::joinCopy(const QPaintDevice& device) {
    const auto* copy = dynamic_cast<const CopyDevice*>(&device);
    if (copy == nullptr) {
        return;
    }
    const QImage& image = copy->image();
    const QPoint at = copy->at();
    constexpr QRgb kWhite = 0xffffffff;
    for (int y = 0; y < image.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(page_.scanLine(at.y() + y)) + at.x();
        for (int x = 0; x < image.width(); ++x) {
            const QRgb drawn = from[x];
            if (drawn == kWhite) {
                continue;
            }
            // The darker of the two, channel by channel: on the page's white, the copy's pixel.
            const QRgb page = to[x];
            to[x] = qRgb(std::min(qRed(page), qRed(drawn)), std::min(qGreen(page), qGreen(drawn)),
                         std::min(qBlue(page), qBlue(drawn)));
        }
    }
}

std::vector<PageImagePrinter::Page> PageImagePrinter::pages() const {
    std::vector<Page> all = done_;
    all.push_back({page_, part_});
    return all;
}
