#include "output/pdfformplacer.h"

#include <QFile>
#include <QIODevice>
#include <QPageLayout>

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace {

/// The PDF is not the two pages of a repeated page; the library has nothing to say about it.
struct NotTwoPages {};

/// Hands what the PDF writer writes to a QIODevice, failing where the device does.
class DevicePipeline : public Pipeline {
public:
    explicit DevicePipeline(QIODevice& device) : Pipeline("device", nullptr), device_(device) {}
    // A spool file notes a write that failed itself, and says so when it is checked.
    void write(unsigned char const* data, size_t length) override {
        device_.write(reinterpret_cast<const char*>(data), static_cast<qint64>(length));
    }
    void finish() override {}

private:
    QIODevice& device_;
};

/// A number as the page content writes it: short, and exact for the whole device pixels the
/// offsets are made of.
std::string number(double value) {
    return QByteArray::number(value, 'f', 6).toStdString();
}

/// Makes the first page of `pdf` a form and places it on the second, which is left alone.
void makeOnePage(QPDF& pdf, const PdfFormPlacer::Placement& placement) {
    QPDFPageDocumentHelper document(pdf);
    std::vector<QPDFPageObjectHelper> pages = document.getAllPages();
    if (pages.size() != 2)
        throw NotTwoPages{};
    QPDFObjectHandle first = pages[0].getObjectHandle();
    QPDFObjectHandle contents = first.getKey("/Contents");
    if (contents.isArray() && contents.getArrayNItems() == 1)
        contents = contents.getArrayItem(0);
    QPDFObjectHandle form;
    if (contents.isStream()) {
        // The page's one content stream becomes the form as it is: its bytes are neither
        // inflated nor deflated again.
        form = contents;
        QPDFObjectHandle dict = form.getDict();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        dict.replaceKey("/BBox", pages[0].getMediaBox().shallowCopy());
        dict.replaceKey("/Resources", pages[0].getAttribute("/Resources", false).shallowCopy());
    } else {
        form = pages[0].getFormXObjectForPage(false);
    }

    QPDFObjectHandle second = pages[1].getObjectHandle();
    QPDFObjectHandle resources = pages[1].getAttribute("/Resources", true).shallowCopy();
    second.replaceKey("/Resources", resources);
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    xobjects = xobjects.isDictionary() ? xobjects.shallowCopy() : QPDFObjectHandle::newDictionary();
    std::string name = "/Fx";
    while (xobjects.hasKey(name))
        name += "x";
    xobjects.replaceKey(name, form);
    resources.replaceKey("/XObject", xobjects);

    // The copies first, as the page had them before what the second page draws.
    const QRectF& clip = placement.clip;
    std::string before;
    for (const QPointF& offset : placement.offsets) {
        before += "q " + number(clip.x()) + ' ' + number(clip.y()) + ' ' + number(clip.width()) +
                  ' ' + number(clip.height()) + " re W n 1 0 0 1 " + number(offset.x()) + ' ' +
                  number(offset.y()) + " cm " + name + " Do Q\n";
    }
    before += "q\n";
    pages[1].addPageContents(QPDFObjectHandle::newStream(&pdf, before), true);
    pages[1].addPageContents(QPDFObjectHandle::newStream(&pdf, "\nQ\n"), false);
    document.removePage(pages[0]);
}

/// Writes `pdf` as it now is: the streams taken over stay as they were.
void configure(QPDFWriter& writer) {
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(true);
    writer.setObjectStreamMode(qpdf_o_preserve);
}

QString what(const std::exception& error) {
    return QString::fromLocal8Bit(error.what());
}

}  // namespace

std::optional<PdfFormPlacer::Placement> PdfFormPlacer::onPage(const std::vector<QPointF>& offsets,
                                                              const QPageLayout& layout,
                                                              int resolution, QSizeF area) {
    // QPdfWriter maps a device pixel (x, y) from the printable area's corner to
    // (s (x + left), height - s (y + top)) in points, s = 72 / resolution, where the page fits
    // the PDF's points (a larger one takes a user unit, and another scale).
    constexpr double kLargestPage = 14400;
    const QRect full = layout.fullRectPoints();
    if (resolution <= 0 || full.width() > kLargestPage || full.height() > kLargestPage)
        return std::nullopt;
    const double scale = 72.0 / resolution;
    const QRect paint = layout.mode() == QPageLayout::FullPageMode
                            ? QRect(0, 0, 0, 0)
                            : layout.paintRectPixels(resolution);
    Placement placement;
    for (const QPointF& offset : offsets)
        placement.offsets.emplace_back(scale * offset.x(), -scale * offset.y());
    const double left = scale * paint.left();
    const double top = full.height() - scale * paint.top();
    placement.clip =
        QRectF(left, top - scale * area.height(), scale * area.width(), scale * area.height());
    return placement;
}

Result<QByteArray, QString> PdfFormPlacer::place(const QByteArray& pdfBytes,
                                                 const Placement& placement) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // A file that needs mending is none that Qt's writer wrote whole.
        pdf.setAttemptRecovery(false);
        pdf.processMemoryFile("print", pdfBytes.constData(), static_cast<size_t>(pdfBytes.size()));
        makeOnePage(pdf, placement);
        QPDFWriter writer(pdf);
        configure(writer);
        writer.setOutputMemory();
        writer.write();
        const std::unique_ptr<Buffer> written(writer.getBuffer());
        return QByteArray(reinterpret_cast<const char*>(written->getBuffer()),
                          static_cast<qsizetype>(written->getSize()));
    } catch (const std::exception& error) {
        return what(error);
    } catch (const NotTwoPages&) {
        return QString();
    }
}

std::optional<QString> PdfFormPlacer::place(const QString& path, QIODevice& out,
                                            const Placement& placement) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // A file that needs mending is none that Qt's writer wrote whole.
        pdf.setAttemptRecovery(false);
        pdf.processFile(QFile::encodeName(path).constData());
        makeOnePage(pdf, placement);
        QPDFWriter writer(pdf);
        configure(writer);
        DevicePipeline pipeline(out);
        writer.setOutputPipeline(&pipeline);
        writer.write();
        return std::nullopt;
    } catch (const std::exception& error) {
        return what(error);
    } catch (const NotTwoPages&) {
        return QString();
    }
}
