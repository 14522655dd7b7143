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

#include <algorithm>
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

/// The form of page `page`: its one content stream as it is, where it has one.
QPDFObjectHandle formOf(QPDFPageObjectHelper& page) {
    QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
    if (contents.isArray() && contents.getArrayNItems() == 1)
        contents = contents.getArrayItem(0);
    if (!contents.isStream())
        return page.getFormXObjectForPage(false);
    // The page's one content stream becomes the form as it is: its bytes are neither inflated
    // nor deflated again.
    QPDFObjectHandle form = contents;
    QPDFObjectHandle dict = form.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dict.replaceKey("/BBox", page.getMediaBox().shallowCopy());
    dict.replaceKey("/Resources", page.getAttribute("/Resources", false).shallowCopy());
    return form;
}

/// Makes the first `placement.formPages` pages of `pdf` forms and places them, in order, on the
/// page after them, which is left alone.
void makeOnePage(QPDF& pdf, const PdfFormPlacer::Placement& placement) {
    QPDFPageDocumentHelper document(pdf);
    std::vector<QPDFPageObjectHelper> pages = document.getAllPages();
    const auto formPages = static_cast<std::size_t>(std::max(1, placement.formPages));
    if (pages.size() != formPages + 1)
        throw NotTwoPages{};
    QPDFPageObjectHelper& last = pages.back();
    QPDFObjectHandle resources = last.getAttribute("/Resources", true).shallowCopy();
    last.getObjectHandle().replaceKey("/Resources", resources);
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    xobjects = xobjects.isDictionary() ? xobjects.shallowCopy() : QPDFObjectHandle::newDictionary();
    std::string drawn;
    for (std::size_t i = 0; i < formPages; ++i) {
        std::string name = "/Fx" + std::to_string(i);
        while (xobjects.hasKey(name))
            name += "x";
        xobjects.replaceKey(name, formOf(pages[i]));
        drawn += ' ' + name + " Do";
    }
    resources.replaceKey("/XObject", xobjects);

    // The copies first, as the page had them before what the last page draws.
    const QRectF& clip = placement.clip;
    std::string before;
    for (const QPointF& offset : placement.offsets) {
        before += "q " + number(clip.x()) + ' ' + number(clip.y()) + ' ' + number(clip.width()) +
                  ' ' + number(clip.height()) + " re W n 1 0 0 1 " + number(offset.x()) + ' ' +
                  number(offset.y()) + " cm" + drawn + " Q\n";
    }
    before += "q\n";
    last.addPageContents(QPDFObjectHandle::newStream(&pdf, before), true);
    last.addPageContents(QPDFObjectHandle::newStream(&pdf, "\nQ\n"), false);
    for (std::size_t i = 0; i < formPages; ++i)
        document.removePage(pages[i]);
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

/// Reads the print with `load`, makes its one page and writes it with `write`, which sets the
/// writer's output; what went wrong where it failed, an empty text where the print was not a
/// grid's page and its captions' page.
template <typename Load, typename Write>
std::optional<QString> rewrite(Load load, const PdfFormPlacer::Placement& placement, Write write) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // A file that needs mending is none that Qt's writer wrote whole.
        pdf.setAttemptRecovery(false);
        load(pdf);
        makeOnePage(pdf, placement);
        QPDFWriter writer(pdf);
        configure(writer);
        write(writer);
        return std::nullopt;
    } catch (const std::exception& error) {
        return what(error);
    } catch (const NotTwoPages&) {
        return QString();
    }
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
    QByteArray bytes;
    const auto failed = rewrite(
        [&pdfBytes](QPDF& pdf) {
            pdf.processMemoryFile("print", pdfBytes.constData(),
                                  static_cast<size_t>(pdfBytes.size()));
        },
        placement,
        [&bytes](QPDFWriter& writer) {
            writer.setOutputMemory();
            writer.write();
            const std::unique_ptr<Buffer> written(writer.getBuffer());
            bytes = QByteArray(reinterpret_cast<const char*>(written->getBuffer()),
                               static_cast<qsizetype>(written->getSize()));
        });
    if (failed)
        return *failed;
    return bytes;
}

std::optional<QString> PdfFormPlacer::place(const QString& path, QIODevice& out,
                                            const Placement& placement) {
    return rewrite([&path](QPDF& pdf) { pdf.processFile(QFile::encodeName(path).constData()); },
                   placement,
                   [&out](QPDFWriter& writer) {
                       DevicePipeline pipeline(out);
                       writer.setOutputPipeline(&pipeline);
                       writer.write();
                   });
}
