#include "output/qtprintersurface.h"

#include "messages/filemessages.h"

#include "output/glyphrowpainter.h"
#include "output/pdfoutputpath.h"
#include "output/printerchoice.h"
#include "output/printerfonts.h"
#include "output/printerstatus.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <sys/stat.h>

namespace {

// Letters below one point cannot be seen and Qt refuses sizes of zero; very large ones only
// burden the printer. A size outside these bounds is drawn at the nearest bound.
constexpr double kSmallestPoints = 1.0;
constexpr double kLargestPoints = 1638.0;

const QString kNothingPrinted = QStringLiteral(" Es wurde nichts gedruckt.");

// Why a file cannot be made at path, in German where the folder is the cause, else as the
// system put it.
QString whyNotWritable(const QString& path, const QString& systemReason) {
    struct stat info {};
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::stat(folder.constData(), &info) != 0)
        return FileMessages::systemReason(errno, FileMessages::Access::Write);
    if (!S_ISDIR(info.st_mode))
        return FileMessages::systemReason(ENOTDIR, FileMessages::Access::Write);
    return QStringLiteral("Das System meldet: %1.").arg(systemReason);
}

bool drawsNothing(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

}  // namespace

QtPrinterSurface::QtPrinterSurface(Destination destination, QWidget* dialogParent)
    : destination_(std::move(destination)), dialogParent_(dialogParent) {
    font_.setFamily(PrinterFonts::resolve(QString(), PrinterFonts::families()));
    font_.setPointSizeF(fontPoints_);
}

QPrinter& QtPrinterSurface::device() const {
    if (printer_)
        return *printer_;
    // Made on first use, not with the window: finding the system's printers asks the print
    // system, which a start of the program need not wait for.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    switch (destination_.kind()) {
        case Destination::Kind::SystemPrinter: {
            const QString name = PrinterChoice::systemPrinter();
            if (name.isEmpty())
                printer_->setOutputFormat(QPrinter::PdfFormat);
            else
                printer_->setPrinterName(name);
            break;
        }
        case Destination::Kind::NoPrinter:
            printer_->setOutputFormat(QPrinter::PdfFormat);
            break;
        case Destination::Kind::PdfFile:
            printer_->setOutputFormat(QPrinter::PdfFormat);
            printer_->setOutputFileName(destination_.path());
            break;
    }
    printer_->setCreator(QStringLiteral("Bildbetrachter"));
    return *printer_;
}

QtPrinterSurface::~QtPrinterSurface() = default;

int QtPrinterSurface::FontCount() {
    families_ = PrinterFonts::families();
    return static_cast<int>(families_.size());
}

QString QtPrinterSurface::Fonts(int i) {
    if (families_.isEmpty())
        families_ = PrinterFonts::families();
    return i >= 0 && i < families_.size() ? families_.at(i) : QString();
}

void QtPrinterSurface::FontName(const QString& name) {
    if (families_.isEmpty())
        families_ = PrinterFonts::families();
    font_.setFamily(PrinterFonts::resolve(name, families_));
    currentStyle_ = -1;
}

void QtPrinterSurface::FontSize(double points) {
    fontPoints_ = std::isfinite(points) ? std::clamp(points, kSmallestPoints, kLargestPoints)
                                        : kSmallestPoints;
    font_.setPointSizeF(fontPoints_);
    currentStyle_ = -1;
}

void QtPrinterSurface::FontItalic(bool italic) {
    font_.setItalic(italic);
    currentStyle_ = -1;
}

void QtPrinterSurface::FontBold(bool bold) {
    font_.setBold(bold);
    currentStyle_ = -1;
}

void QtPrinterSurface::Scale(double x1, double y1, double x2, double y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
}

void QtPrinterSurface::Print(const QString& text) {
    if (!documentOpen_)
        beginDocument();
    if (failure_)
        return;

    const double spanX = x2_ - x1_;
    const double spanY = y2_ - y1_;
    if (!std::isfinite(spanX) || !std::isfinite(spanY) || spanX == 0 || spanY == 0) {
        failure_ = QStringLiteral(
                       "Der Maßstab (%1, %2)-(%3, %4) des Druckers „%5“ hat keine "
                       "Fläche.")
                       .arg(x1_)
                       .arg(y1_)
                       .arg(x2_)
                       .arg(y2_)
                       .arg(printerLabel()) +
                   kNothingPrinted;
        return;
    }
    const QSizeF area = area_;
    const double unitX = area.width() / spanX;
    const double unitY = area.height() / spanY;

    const int style = currentStyle();
    Style& current = styles_[style];
    Measured& found = measure(current, text);
    const double advance = found.advance;
    const QPointF topLeft((currentX_ - x1_) * unitX, (currentY_ - y1_) * unitY);
    currentX_ += advance / unitX;

    if (found.drawsNothing)
        return;
    // Text wholly off the printable area would be clipped anyway; keeping it would only cost.
    const QRectF box(topLeft, QSizeF(advance, current.height));
    if (!box.intersects(QRectF(QPointF(0, 0), area)))
        return;
    if (found.text == kNoText) {
        found.text = static_cast<std::uint32_t>(texts_.size());
        texts_.push_back(text);
    }
    const double baselineY = topLeft.y() + current.ascent;
    if (lastLine_ >= lines_.size() || lines_[lastLine_].style != style ||
        lines_[lastLine_].baselineY != baselineY) {
        const LineKey key{style, baselineY};
        auto line = lineOf_.constFind(key);
        if (line == lineOf_.constEnd()) {
            line = lineOf_.insert(key, lines_.size());
            lines_.push_back({baselineY, style, {}, {}});
        }
        lastLine_ = *line;
    }
    Line& line = lines_[lastLine_];
    line.xs.push_back(topLeft.x());
    line.texts.push_back(found.text);
}

QtPrinterSurface::Measured& QtPrinterSurface::measure(Style& style, const QString& text) {
    LetterSlot* slot = nullptr;
    if (text.size() == 1) {
        const char16_t letter = text.front().unicode();
        slot = &style.letters[letter & 0xFF];
        if (slot->index != kNoText && slot->letter == letter)
            return style.measured[slot->index];
    }
    auto found = style.measuredIndex.constFind(text);
    if (found == style.measuredIndex.constEnd()) {
        found = style.measuredIndex.insert(text, static_cast<std::uint32_t>(style.measured.size()));
        style.measured.push_back(
            {style.metrics->horizontalAdvance(text), drawsNothing(text), kNoText});
    }
    // The first letter to come with a low byte keeps its slot; later ones go through the hash.
    if (slot && slot->index == kNoText)
        *slot = {text.front().unicode(), *found};
    return style.measured[*found];
}

PrinterSurface::Outcome QtPrinterSurface::EndDoc() {
    Outcome outcome;
    if (!documentOpen_) {
        outcome.status = Outcome::Status::Failed;
        outcome.message = QStringLiteral(
            "Es gibt nichts zu drucken: seit dem letzten Ausdruck wurde nichts "
            "ausgegeben.");
    } else if (failure_) {
        outcome.status = Outcome::Status::Failed;
        outcome.message = *failure_;
    } else if (device().outputFormat() == QPrinter::PdfFormat) {
        const QString chosen = device().outputFileName();
        outcome = chosen.isEmpty() ? finishPdf(pdfFolder(), true) : finishPdf(chosen, false);
    } else if (const auto problem = PrinterStatus::problem(device().printerName())) {
        // The queue may have been stopped while the document was being built.
        outcome.status = Outcome::Status::Failed;
        outcome.message = *problem + kNothingPrinted;
    } else if (const auto error = paint()) {
        outcome.status = Outcome::Status::Failed;
        outcome.message = *error;
    }
    resetDocument();
    return outcome;
}

void QtPrinterSurface::KillDoc() {
    resetDocument();
}

void QtPrinterSurface::ShowPrinter() {
    // Without a printer the dialog offers the file the print would be saved as; taken
    // unchanged, the name is still reserved only when the document ends, so it never
    // replaces a file that appeared meanwhile.
    const bool namedAfterPicture =
        device().outputFormat() == QPrinter::PdfFormat && device().outputFileName().isEmpty();
    const QString proposed =
        namedAfterPicture ? PdfOutputPath::firstFree(pdfFolder(), pictureFile_) : QString();
    if (namedAfterPicture)
        device().setOutputFileName(proposed);

    QPrintDialog dialog(&device(), dialogParent_);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    dialog.exec();

    if (namedAfterPicture && device().outputFormat() == QPrinter::PdfFormat &&
        device().outputFileName() == proposed) {
        // An empty file name turns the printer back to its native format; keep it a PDF
        // printer with the page the dialog left.
        const QPageLayout layout = device().pageLayout();
        device().setOutputFileName(QString());
        device().setOutputFormat(QPrinter::PdfFormat);
        device().setPageLayout(layout);
    }
    // The dialog may have changed the page and the resolution, which place and measure the
    // letters from here on.
    area_ = printableSize();
    if (lines_.empty()) {
        styles_.clear();
        currentStyle_ = -1;
    }
}

QString QtPrinterSurface::pdfFolder() const {
    return destination_.path().isEmpty() || destination_.kind() != Destination::Kind::NoPrinter
               ? QDir::currentPath()
               : destination_.path();
}

void QtPrinterSurface::beginDocument() {
    resetDocument();
    documentOpen_ = true;
    area_ = printableSize();
    if (device().outputFormat() == QPrinter::NativeFormat) {
        if (const auto problem = PrinterStatus::problem(device().printerName()))
            failure_ = *problem + kNothingPrinted;
    }
}

int QtPrinterSurface::currentStyle() {
    if (currentStyle_ >= 0)
        return currentStyle_;
    for (std::size_t i = 0; i < styles_.size(); ++i) {
        if (styles_[i].font == font_) {
            currentStyle_ = static_cast<int>(i);
            return currentStyle_;
        }
    }
    Style style;
    style.font = font_;
    style.metrics = std::make_unique<QFontMetricsF>(font_, &device());
    style.ascent = style.metrics->ascent();
    style.height = style.metrics->height();
    styles_.push_back(std::move(style));
    currentStyle_ = static_cast<int>(styles_.size()) - 1;
    return currentStyle_;
}

QSizeF QtPrinterSurface::printableSize() const {
    return device().pageLayout().paintRect(QPageLayout::Inch).size() * device().resolution();
}

QString QtPrinterSurface::printerLabel() const {
    if (device().outputFormat() == QPrinter::NativeFormat)
        return device().printerName();
    return device().outputFileName().isEmpty() ? QStringLiteral("PDF-Datei")
                                               : device().outputFileName();
}

std::optional<QString> QtPrinterSurface::paint() {
    const QString name = device().printerName();
    device().setDocName(QFileInfo(pictureFile_).fileName());
    QPainter painter;
    if (!painter.begin(&device())) {
        return QStringLiteral("Der Drucker „%1“ lässt sich nicht öffnen.").arg(name) +
               kNothingPrinted;
    }
    drawItems(painter, &device());
    painter.end();
    // Qt hands the job to CUPS when the painter ends, and keeps the answer to itself.
    return PrinterStatus::lastJobError(name);
}

void QtPrinterSurface::drawItems(QPainter& painter, const QPaintDevice* device) {
    painter.setClipRect(QRectF(QPointF(0, 0), printableSize()));
    painter.setPen(Qt::black);
    if (drawing_ == Drawing::GlyphRuns) {
        GlyphRowPainter rows(painter, device);
        for (const Line& line : lines_) {
            const QFont& font = styles_[line.style].font;
            for (std::size_t i = 0; i < line.xs.size(); ++i)
                rows.draw(line.style, font, QPointF(line.xs[i], line.baselineY), line.texts[i],
                          texts_[line.texts[i]]);
        }
        return;
    }
    int style = -1;
    for (const Line& line : lines_) {
        if (line.style != style) {
            style = line.style;
            painter.setFont(styles_[style].font);
        }
        for (std::size_t i = 0; i < line.xs.size(); ++i)
            painter.drawText(QPointF(line.xs[i], line.baselineY), texts_[line.texts[i]]);
    }
}

PrinterSurface::Outcome QtPrinterSurface::finishPdf(const QString& target, bool reserveName) {
    Outcome outcome;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(device().resolution());
        writer.setPageLayout(device().pageLayout());
        writer.setCreator(QStringLiteral("Bildbetrachter"));
        writer.setTitle(QFileInfo(pictureFile_).fileName());
        QPainter painter;
        if (!painter.begin(&writer)) {
            outcome.status = Outcome::Status::Failed;
            outcome.message =
                QStringLiteral("Die PDF-Ausgabe lässt sich nicht beginnen.") + kNothingPrinted;
            return outcome;
        }
        drawItems(painter, &device());
        painter.end();
    }

    if (reserveName) {
        PdfOutputPath::Reservation file = PdfOutputPath::reserve(target, pictureFile_);
        QString error = file.error;
        if (error.isEmpty())
            error = PdfOutputPath::writeAndClose(file, buffer.data());
        if (!error.isEmpty()) {
            outcome.status = Outcome::Status::Failed;
            outcome.message = QStringLiteral(
                                  "Es ist kein Drucker eingerichtet, und der Ausdruck "
                                  "kann nicht als PDF-Datei gespeichert werden. ") +
                              error + kNothingPrinted;
            return outcome;
        }
        outcome.status = Outcome::Status::SavedAsPdf;
        outcome.message = QStringLiteral(
                              "Es ist kein Drucker eingerichtet. Der Ausdruck wurde "
                              "als PDF-Datei „%1“ gespeichert.")
                              .arg(file.path);
        return outcome;
    }

    const QString path = QFileInfo(target).absoluteFilePath();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(buffer.data()) != buffer.size() ||
        !file.commit()) {
        const QString reason = whyNotWritable(path, file.errorString());
        file.cancelWriting();
        outcome.status = Outcome::Status::Failed;
        outcome.message = QStringLiteral("Die PDF-Datei „%1“ kann nicht geschrieben werden. %2")
                              .arg(path, reason) +
                          kNothingPrinted;
        return outcome;
    }
    outcome.status = Outcome::Status::SavedAsPdf;
    outcome.message =
        QStringLiteral("Der Ausdruck wurde als PDF-Datei „%1“ gespeichert.").arg(path);
    return outcome;
}

void QtPrinterSurface::resetDocument() {
    documentOpen_ = false;
    failure_.reset();
    styles_.clear();
    currentStyle_ = -1;
    texts_.clear();
    lines_.clear();
    lineOf_.clear();
    lastLine_ = 0;
}
