#include "output/printdestination.h"

#include "output/cupsjob.h"
#include "output/cupslibrary.h"
#include "output/pdfoutputpath.h"
#include "output/pdfpagejoin.h"
#include "output/pdfspoolfile.h"
#include "output/printerchoice.h"
#include "output/printerdialog.h"
#include "output/printerstatus.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QStandardPaths>

#include <algorithm>

namespace {

using Outcome = PrinterSurface::Outcome;

using Kind = PrintNote::Kind;

Outcome failed(PrintNote note) {
    return {Outcome::Status::Failed, std::move(note)};
}

PrintNote withCauses(Kind kind, std::vector<PrintNote> causes, const QString& printer = {}) {
    PrintNote note{kind, printer};
    note.causes = std::move(causes);
    return note;
}

PrintNote notPrepared(const QString& printerName, const PrintNote& why) {
    return withCauses(Kind::JobNotPrepared, {why}, printerName);
}

PrintNote savedAs(Kind kind, const QString& path, std::vector<PrintNote> causes = {}) {
    PrintNote note = withCauses(kind, std::move(causes));
    note.path = path;
    return note;
}

/// What a print without a printer was saved as, or why it could not be.
Outcome savedWithReason(const PrintNote& reason,
                        const Result<QString, PdfOutputPath::Failure>& saved) {
    if (saved) {
        return {Outcome::Status::SavedAsPdf,
                savedAs(Kind::SavedForWantOfPrinter, saved.value(), {reason})};
    }
    if (reason.kind == Kind::NoPrinterSetUp)
        return failed(withCauses(Kind::NoPrinterNoPdf, {saved.error().note}));
    return failed(withCauses(Kind::NoPdfEither, {reason, saved.error().note}));
}

}  // namespace

PrintDestination::PrintDestination(Target target, QWidget* dialogParent)
    : target_(std::move(target)), dialogParent_(dialogParent) {}

PrintDestination::~PrintDestination() {
    discard();
}

void PrintDestination::makePrinter(const QString& name) const {
    if (!name.isEmpty()) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (printer_->printerName() != name)
            printer_->setPrinterName(name);
    } else {
        // A printer for PDF files only. Qt's printer support asks the print system for its
        // default printer when the printer is made; it is asked nothing here, so a scheduler
        // that hangs cannot hang the window.
        const auto cups = CupsLibrary::get();
        const CupsLibrary::Unreachable unreachable(cups ? cups.value() : nullptr);
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setOutputFormat(QPrinter::PdfFormat);
    }
    printer_->setCreator(QStringLiteral("Bildbetrachter"));
}

QPrinter& PrintDestination::device() const {
    if (target_.kind() == Target::Kind::Device)
        return *target_.printer();
    if (printer_)
        return *printer_;
    switch (target_.kind()) {
        case Target::Kind::SystemPrinter:
        case Target::Kind::PrinterOnly: {
            // Made on first use, not with the window: finding the system's printers asks the
            // print system, which a start of the program need not wait for.
            const PrinterStatus::Queues queues = PrinterStatus::queues(progress_);
            serviceSilent_ = queues.silent;
            makePrinter(queues.answered ? queues.chosen : QString());
            break;
        }
        case Target::Kind::NoPrinter:
            makePrinter({});
            break;
        case Target::Kind::PdfFile:
            makePrinter({});
            printer_->setOutputFileName(target_.path());
            break;
        case Target::Kind::Device:
            break;
    }
    return *printer_;
}

QSizeF PrintDestination::printableSize() const {
    return device().pageLayout().paintRect(QPageLayout::Inch).size() * device().resolution();
}

QRectF PrintDestination::printableAreaPoints() const {
    return device().pageLayout().paintRect(QPageLayout::Point);
}

PrintNote PrintDestination::about(Kind kind) const {
    PrintNote note(kind);
    switch (way_) {
        case Way::Device:
            note.target = PrintNote::Target::Preview;
            break;
        case Way::Printer:
            note.printer = printerName_;
            break;
        case Way::ChosenFile:
        case Way::PdfFile:
            note.printer = device().outputFileName();
            break;
        case Way::PdfInFolder:
            note.target = PrintNote::Target::PdfForPicture;
            break;
    }
    return note;
}

void PrintDestination::lookUpSystemPrinter() {
    const PrinterStatus::Queues queues = PrinterStatus::queues(progress_);
    if (queues.cancelled) {
        cancelled_ = true;
        return;
    }
    serviceSilent_ = queues.silent;
    if (!queues.answered || queues.chosen.isEmpty()) {
        way_ = Way::PdfInFolder;
        pdfReason_ = queues.answered ? PrintNote{Kind::NoPrinterSetUp} : queues.unanswered;
        if (!printer_)
            makePrinter({});
        return;
    }
    way_ = Way::Printer;
    printerName_ = queues.chosen;
    if (queues.chosenProblem)
        problem_ = *queues.chosenProblem;
    // The printer follows the system's choice: a default set meanwhile, a printer set up
    // since the last print found none.
    if (!printer_ || printer_->outputFormat() != QPrinter::NativeFormat ||
        printer_->printerName() != queues.chosen) {
        makePrinter(queues.chosen);
    }
}

void PrintDestination::followDevice() {
    QPrinter& printer = device();
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        way_ = Way::Printer;
        printerName_ = printer.printerName();
        bool cancelled = false;
        bool silent = false;
        if (const auto problem =
                PrinterStatus::problem(printerName_, progress_, &cancelled, &silent))
            problem_ = *problem;
        cancelled_ = cancelled;
        serviceSilent_ = silent;
    } else if (printer.outputFileName().isEmpty()) {
        way_ = Way::PdfInFolder;
        if (!pdfReason_)
            pdfReason_ = PrintNote{Kind::NoPrinterSetUp};
    } else {
        way_ = chosenFile_ ? Way::ChosenFile : Way::PdfFile;
    }
}

std::optional<PrintNote> PrintDestination::prepare() {
    if (prepared_)
        return problem_;
    prepared_ = true;
    cancelled_ = false;
    serviceSilent_ = false;
    problem_.reset();
    switch (target_.kind()) {
        case Target::Kind::Device:
            way_ = Way::Device;
            break;
        case Target::Kind::SystemPrinter:
            if (chosenInDialog_)
                followDevice();
            else
                lookUpSystemPrinter();
            break;
        case Target::Kind::PrinterOnly:
            if (chosenInDialog_) {
                followDevice();
            } else {
                lookUpSystemPrinter();
                // No PDF in the picture's folder: the reason there is no printer fails the print.
                if (way_ == Way::PdfInFolder && !cancelled_)
                    problem_ = pdfReason_;
            }
            break;
        case Target::Kind::NoPrinter:
            pdfReason_ = PrintNote{Kind::NoPrinterSetUp};
            if (chosenInDialog_)
                followDevice();
            else
                way_ = Way::PdfInFolder;
            break;
        case Target::Kind::PdfFile:
            followDevice();
            break;
    }
    return problem_;
}

QString PrintDestination::pdfFolder() const {
    if (target_.kind() == Target::Kind::NoPrinter && !target_.path().isEmpty())
        return target_.path();
    return pictureFile_.isEmpty() ? QDir::currentPath() : QFileInfo(pictureFile_).absolutePath();
}

QByteArray PrintDestination::pictureNative() const {
    return pictureNative_.isEmpty() ? QFile::encodeName(pictureFile_) : pictureNative_;
}

QByteArray PrintDestination::pdfFolderNative() const {
    if (target_.kind() == Target::Kind::NoPrinter && !target_.path().isEmpty())
        return QFile::encodeName(target_.path());
    return pictureFile_.isEmpty() ? QFile::encodeName(QDir::currentPath())
                                  : PdfOutputPath::folderOf(pictureNative());
}

bool PrintDestination::choose() {
    if (target_.kind() == Target::Kind::Device)
        return true;
    // The dialog opens a print anew as long as nothing is painted: the print system is asked
    // again, a scheduler that stopped answering meanwhile included.
    if (!painter_)
        prepared_ = false;
    prepare();
    if (cancelled_)
        return false;
    // Qt's dialog asks the print system for its printers, and would hang with a scheduler
    // that does not answer; the print goes on without it (as a PDF, or failing on the chosen
    // printer), and its message says why.
    if (serviceSilent_)
        return true;

    // Without a printer the dialog offers the file the print would be saved as; taken
    // unchanged, the name is still taken only when the document ends, so it never replaces
    // a file that appeared meanwhile.
    const PrinterChoice::Settings before = PrinterChoice::Settings::of(device());
    const bool namedAfterPicture =
        device().outputFormat() == QPrinter::PdfFormat && device().outputFileName().isEmpty();
    const QString proposed =
        namedAfterPicture
            ? PdfOutputPath::firstFree(PdfOutputPath::forPicture(pdfFolder(), pictureFile_))
            : QString();
    if (namedAfterPicture)
        device().setOutputFileName(proposed);

    PrinterDialog dialog(&device(), dialogParent_, progress_);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    if (dialog.exec() != QDialog::Accepted) {
        before.restore(device());
        return false;
    }

    const bool proposalKept = namedAfterPicture && device().outputFormat() == QPrinter::PdfFormat &&
                              device().outputFileName() == proposed;
    if (proposalKept) {
        // An empty file name turns the printer back to its native format; keep it a PDF
        // printer with the page the dialog left.
        const QPageLayout layout = device().pageLayout();
        device().setOutputFileName(QString());
        device().setOutputFormat(QPrinter::PdfFormat);
        device().setPageLayout(layout);
    }

    chosenInDialog_ = true;
    const QString file =
        device().outputFormat() == QPrinter::PdfFormat ? device().outputFileName() : QString();
    if (file.isEmpty()) {
        chosenFile_.reset();
    } else {
        // The dialog asks before it takes a file that exists: one that exists now may be
        // replaced by the next print, one that appears later may not.
        const QString path = QFileInfo(file).absoluteFilePath();
        if (target_.kind() == Target::Kind::PdfFile &&
            path == QFileInfo(target_.path()).absoluteFilePath())
            chosenFile_.reset();
        else
            chosenFile_ = ChosenFile{path, QFileInfo::exists(path)};
    }
    problem_.reset();
    if (dialog.silence()) {
        // The printer chosen stays the destination, and the print says why it cannot go there.
        way_ = Way::Printer;
        printerName_ = device().printerName();
        serviceSilent_ = true;
        problem_ = *dialog.silence();
        return true;
    }
    followDevice();
    return !cancelled_;
}

Result<QPainter*, PrintNote> PrintDestination::openPage() {
    prepare();
    painter_ = std::make_unique<QPainter>();
    if (way_ == Way::Device) {
        if (!painter_->begin(target_.printer()))
            return PrintNote{Kind::PreviewNotPainted};
        return painter_.get();
    }
    if (way_ == Way::Printer) {
        auto spool = PdfSpoolFile::create(PdfSpoolFile::folder());
        if (!spool) {
            return notPrepared(printerName_, spool.error());
        }
        spool_ = std::move(spool).value();
        writer_ = std::make_unique<QPdfWriter>(spool_.get());
    } else {
        buffer_ = std::make_unique<QBuffer>();
        buffer_->open(QIODevice::WriteOnly);
        writer_ = std::make_unique<QPdfWriter>(buffer_.get());
    }
    writer_->setResolution(device().resolution());
    writer_->setPageLayout(device().pageLayout());
    writer_->setCreator(QStringLiteral("Bildbetrachter"));
    writer_->setTitle(QFileInfo(pictureFile_).fileName());
    if (!painter_->begin(writer_.get()))
        return PrintNote{Kind::PdfNotBegun};
    partsPerPage_.assign(1, 1);
    return painter_.get();
}

bool PrintDestination::newPage() {
    if (!painter_ || !painter_->isActive())
        return false;
    if (writer_) {
        partsPerPage_.push_back(1);
        // What follows a repeated page is clipped to the page again.
        if (repeat_)
            painter_->setClipping(true);
        return writer_->newPage();
    }
    return target_.printer() != nullptr && target_.printer()->newPage();
}

bool PrintDestination::newPart() {
    if (!painter_ || !painter_->isActive())
        return false;
    if (!writer_)
        return true;
    ++partsPerPage_.back();
    return writer_->newPage();
}

bool PrintDestination::joinParts() {
    if (std::all_of(partsPerPage_.begin(), partsPerPage_.end(), [](int n) { return n == 1; }))
        return true;
    if (buffer_) {
        const QByteArray& pdf = buffer_->data();
        const auto update = PdfPageJoin::update(
            [&pdf](qint64 offset, qint64 size) { return pdf.mid(offset, size); }, pdf.size(),
            partsPerPage_);
        if (!update)
            return false;
        buffer_->write(*update);
        return true;
    }
    if (!spool_)
        return false;
    const auto update = PdfPageJoin::update(
        [this](qint64 offset, qint64 size) { return spool_->readAt(offset, size); },
        spool_->written(), partsPerPage_);
    return update && spool_->write(*update) == update->size();
}

bool PrintDestination::repeatPage(const std::vector<QPointF>& offsets) {
    if (!writer_ || !painter_ || !painter_->isActive() || partsPerPage_.size() != 1)
        return false;
    // The page itself where it was, then its copies.
    std::vector<QPointF> placed{QPointF(0, 0)};
    placed.insert(placed.end(), offsets.begin(), offsets.end());
    repeat_ = PdfFormPlacer::onPage(placed, writer_->pageLayout(), writer_->resolution(),
                                    printableSize());
    // Each copy is clipped to the page where it is placed, not where the form was drawn: a
    // letter cut off at the page's left edge shows whole in the copy beside it.
    if (repeat_)
        painter_->setClipping(false);
    return repeat_.has_value();
}

std::optional<PrintNote> PrintDestination::placeForm() {
    const auto notPlaced = [](const QString& why) {
        PrintNote note{Kind::FormNotPlaced};
        note.detail = why;
        return note;
    };
    if (partsPerPage_.size() != 2 || partsPerPage_.back() != 1)
        return notPlaced(QString());
    // The repeated page's parts become forms of their own, placed together.
    PdfFormPlacer::Placement placement = *repeat_;
    placement.formPages = partsPerPage_.front();
    if (buffer_) {
        auto placed = PdfFormPlacer::place(buffer_->data(), placement);
        if (!placed)
            return notPlaced(placed.error());
        buffer_->close();
        buffer_->setData(placed.value());
        return std::nullopt;
    }
    // The first spool file is read only where it is whole.
    if (const auto incomplete = spool_->check())
        return notPrepared(printerName_, *incomplete);
    auto spool = PdfSpoolFile::create(PdfSpoolFile::folder());
    if (!spool)
        return notPrepared(printerName_, spool.error());
    if (const auto why = PdfFormPlacer::place(spool_->path(), *spool.value(), placement))
        return notPrepared(printerName_, notPlaced(*why));
    spool_ = std::move(spool).value();
    return std::nullopt;
}

bool PrintDestination::stillWanted() {
    if (!cancelled_ && progress_ && !progress_(1, 1))
        cancelled_ = true;
    return !cancelled_;
}

Outcome PrintDestination::deliver(bool longPage) {
    // Ending the page is the last long step that cannot be interrupted; a cancel before it
    // spares it.
    if (longPage && !stillWanted()) {
        discard();
        return {Outcome::Status::Discarded, {}};
    }
    // A document that placed nothing still ends as a page, an empty one.
    if (!painter_) {
        if (auto page = openPage(); !page) {
            PrintNote why = page.error();
            discard();
            return failed(std::move(why));
        }
    }
    if (painter_->isActive())
        painter_->end();
    writer_.reset();
    Outcome outcome;
    if (longPage && !stillWanted()) {
        outcome = {Outcome::Status::Discarded, {}};
    } else if (const auto notPlaced = repeat_ ? placeForm() : std::nullopt) {
        outcome = failed(*notPlaced);
    } else if (!repeat_ && way_ != Way::Device && !joinParts()) {
        outcome = failed(PrintNote{Kind::PdfPartsNotJoined});
    } else {
        switch (way_) {
            case Way::Device:
                break;
            case Way::Printer:
                outcome = deliverToPrinter();
                break;
            case Way::PdfFile: {
                const auto saved = PdfOutputPath::replace(target_.path(), buffer_->data());
                outcome = saved ? Outcome{Outcome::Status::SavedAsPdf,
                                          savedAs(Kind::SavedAsPdf, saved.value())}
                                : failed(saved.error().note);
                break;
            }
            case Way::ChosenFile: {
                const auto saved = chosenFile_->mayReplace
                                       ? PdfOutputPath::replace(chosenFile_->path, buffer_->data())
                                       : PdfOutputPath::save(chosenFile_->path, buffer_->data());
                if (!saved) {
                    outcome = failed(saved.error().note);
                } else {
                    // Replaced once, as confirmed; the next print takes a free name.
                    chosenFile_->mayReplace = false;
                    PrintNote note = savedAs(
                        saved.value() == chosenFile_->path ? Kind::SavedAsPdf : Kind::SavedBeside,
                        saved.value());
                    note.otherPath = chosenFile_->path;
                    outcome = {Outcome::Status::SavedAsPdf, note};
                }
                break;
            }
            case Way::PdfInFolder:
                outcome = saveInFolder(buffer_->data());
                break;
        }
    }
    endPrint();
    return outcome;
}

Outcome PrintDestination::deliverToPrinter() {
    if (const auto incomplete = spool_->check()) {
        return failed(notPrepared(printerName_, *incomplete));
    }
    // The queue may have been stopped while the document was being built.
    bool cancelled = false;
    const auto problem = PrinterStatus::problem(printerName_, progress_, &cancelled);
    if (cancelled)
        return {Outcome::Status::Discarded, {}};
    if (problem)
        return failed(*problem);
    const CupsJob::Options options = CupsJob::optionsFor(CupsJob::choicesOf(device()));
    const qint64 size = spool_->written();
    const int fd = spool_->takeForReading();
    if (fd < 0) {
        return failed(PrintNote{Kind::SpoolUnreadable, printerName_});
    }
    const CupsJob::Handed handed = CupsJob::submit(printerName_, QFileInfo(pictureFile_).fileName(),
                                                   fd, size, options, progress_);
    if (handed.cancelled)
        return {Outcome::Status::Discarded, {}};
    if (handed.error)
        return failed(*handed.error);
    PrintNote note{Kind::JobHanded, printerName_};
    note.job = handed.job;
    return {Outcome::Status::Printed, note};
}

Outcome PrintDestination::saveInFolder(const QByteArray& pdf) {
    const auto saved =
        PdfOutputPath::save(PdfOutputPath::forPicture(pdfFolderNative(), pictureNative()), pdf);
    // An explicit folder is the only place asked for.
    if (saved || (target_.kind() == Target::Kind::NoPrinter && !target_.path().isEmpty()))
        return savedWithReason(pdfReason_, saved);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QDir().mkpath(documents))
        return savedWithReason(pdfReason_, saved);
    const auto inDocuments = PdfOutputPath::save(
        PdfOutputPath::forPicture(QFile::encodeName(documents), pictureNative()), pdf);
    if (!inDocuments) {
        return savedWithReason(pdfReason_,
                               PdfOutputPath::Failure{withCauses(
                                   Kind::Both, {saved.error().note, inDocuments.error().note})});
    }
    return {Outcome::Status::SavedAsPdf,
            savedAs(Kind::SavedInDocuments, inDocuments.value(), {pdfReason_, saved.error().note})};
}

void PrintDestination::discard() {
    if (painter_ && painter_->isActive())
        painter_->end();
    endPrint();
}

void PrintDestination::endPrint() {
    painter_.reset();
    writer_.reset();
    buffer_.reset();
    spool_.reset();
    partsPerPage_.clear();
    repeat_.reset();
    prepared_ = false;
}
