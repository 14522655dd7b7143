#include "output/printdestination.h"

#include "messages/filemessages.h"

#include "output/pdfoutputpath.h"
#include "output/printerchoice.h"
#include "output/printerstatus.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

#include <cerrno>

#include <sys/stat.h>

namespace {

using Outcome = PrinterSurface::Outcome;

Outcome failed(QString message) {
    return {Outcome::Status::Failed, std::move(message)};
}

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

}  // namespace

PrintDestination::PrintDestination(Target target, QWidget* dialogParent)
    : target_(std::move(target)), dialogParent_(dialogParent) {}

PrintDestination::~PrintDestination() = default;

const QString& PrintDestination::nothingPrinted() {
    static const QString text = QStringLiteral(" Es wurde nichts gedruckt.");
    return text;
}

QPrinter& PrintDestination::device() const {
    if (target_.kind() == Target::Kind::Device)
        return *target_.printer();
    if (printer_)
        return *printer_;
    // Made on first use, not with the window: finding the system's printers asks the print
    // system, which a start of the program need not wait for.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    switch (target_.kind()) {
        case Target::Kind::SystemPrinter: {
            const QString name = PrinterChoice::systemPrinter();
            if (name.isEmpty())
                printer_->setOutputFormat(QPrinter::PdfFormat);
            else
                printer_->setPrinterName(name);
            break;
        }
        case Target::Kind::NoPrinter:
            printer_->setOutputFormat(QPrinter::PdfFormat);
            break;
        case Target::Kind::PdfFile:
            printer_->setOutputFormat(QPrinter::PdfFormat);
            printer_->setOutputFileName(target_.path());
            break;
        case Target::Kind::Device:
            break;
    }
    printer_->setCreator(QStringLiteral("Bildbetrachter"));
    return *printer_;
}

QSizeF PrintDestination::printableSize() const {
    return device().pageLayout().paintRect(QPageLayout::Inch).size() * device().resolution();
}

QRectF PrintDestination::printableAreaPoints() const {
    return device().pageLayout().paintRect(QPageLayout::Point);
}

QString PrintDestination::label() const {
    if (target_.kind() == Target::Kind::Device)
        return QStringLiteral("Druckvorschau");
    if (device().outputFormat() == QPrinter::NativeFormat)
        return device().printerName();
    return device().outputFileName().isEmpty() ? QStringLiteral("PDF-Datei")
                                               : device().outputFileName();
}

std::optional<QString> PrintDestination::problem() const {
    if (target_.kind() == Target::Kind::Device)
        return std::nullopt;
    if (device().outputFormat() != QPrinter::NativeFormat)
        return std::nullopt;
    if (const auto problem = PrinterStatus::problem(device().printerName()))
        return *problem + nothingPrinted();
    return std::nullopt;
}

QString PrintDestination::pdfFolder() const {
    return target_.path().isEmpty() || target_.kind() != Target::Kind::NoPrinter
               ? QDir::currentPath()
               : target_.path();
}

void PrintDestination::choose() {
    if (target_.kind() == Target::Kind::Device)
        return;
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
}

Outcome PrintDestination::deliver(const Draw& draw) {
    if (target_.kind() == Target::Kind::Device) {
        // The owner of the printer shows or sends the pages; a preview only looks at them.
        QPainter painter;
        if (!painter.begin(&device()))
            return failed(QStringLiteral("Die Druckvorschau lässt sich nicht zeichnen.") +
                          nothingPrinted());
        draw(painter, &device());
        painter.end();
        return {};
    }
    if (device().outputFormat() == QPrinter::PdfFormat) {
        const QString chosen = device().outputFileName();
        return chosen.isEmpty() ? writePdf(pdfFolder(), true, draw) : writePdf(chosen, false, draw);
    }
    // The queue may have been stopped while the document was being built.
    if (const auto problem = PrinterStatus::problem(device().printerName()))
        return failed(*problem + nothingPrinted());
    if (const auto error = printOnDevice(draw))
        return failed(*error);
    return {};
}

std::optional<QString> PrintDestination::printOnDevice(const Draw& draw) {
    const QString name = device().printerName();
    device().setDocName(QFileInfo(pictureFile_).fileName());
    QPainter painter;
    if (!painter.begin(&device())) {
        return QStringLiteral("Der Drucker „%1“ lässt sich nicht öffnen.").arg(name) +
               nothingPrinted();
    }
    draw(painter, &device());
    painter.end();
    // Qt hands the job to CUPS when the painter ends, and keeps the answer to itself.
    return PrinterStatus::lastJobError(name);
}

Outcome PrintDestination::writePdf(const QString& target, bool reserveName, const Draw& draw) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(device().resolution());
        writer.setPageLayout(device().pageLayout());
        writer.setCreator(QStringLiteral("Bildbetrachter"));
        writer.setTitle(QFileInfo(pictureFile_).fileName());
        QPainter painter;
        if (!painter.begin(&writer))
            return failed(QStringLiteral("Die PDF-Ausgabe lässt sich nicht beginnen.") +
                          nothingPrinted());
        draw(painter, &device());
        painter.end();
    }

    if (reserveName) {
        PdfOutputPath::Reservation file = PdfOutputPath::reserve(target, pictureFile_);
        QString error = file.error;
        if (error.isEmpty())
            error = PdfOutputPath::writeAndClose(file, buffer.data());
        if (!error.isEmpty()) {
            return failed(QStringLiteral("Es ist kein Drucker eingerichtet, und der Ausdruck "
                                         "kann nicht als PDF-Datei gespeichert werden. ") +
                          error + nothingPrinted());
        }
        return {Outcome::Status::SavedAsPdf, QStringLiteral("Es ist kein Drucker eingerichtet. "
                                                            "Der Ausdruck wurde als PDF-Datei "
                                                            "„%1“ gespeichert.")
                                                 .arg(file.path)};
    }

    const QString path = QFileInfo(target).absoluteFilePath();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(buffer.data()) != buffer.size() ||
        !file.commit()) {
        const QString reason = whyNotWritable(path, file.errorString());
        file.cancelWriting();
        return failed(QStringLiteral("Die PDF-Datei „%1“ kann nicht geschrieben werden. %2")
                          .arg(path, reason) +
                      nothingPrinted());
    }
    return {Outcome::Status::SavedAsPdf,
            QStringLiteral("Der Ausdruck wurde als PDF-Datei „%1“ gespeichert.").arg(path)};
}
