#pragma once

#include "format/progress.h"
#include "format/result.h"
#include "output/pdfformplacer.h"
#include "printing/printersurface.h"
#include "printing/printnote.h"

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class PdfSpoolFile;
class QBuffer;
class QPainter;
class QPdfWriter;
class QPrinter;
class QWidget;

/// Where the documents of a print go, and how a finished one gets there.
///
/// Each print asks the print system afresh which printer takes it (the default queue, else
/// the first), through questions that never block the window for longer than the print system
/// takes to answer (CupsCall). The page is painted into a PDF as the document is built: for a
/// printer into a spool file that is checked to be whole before libcups hands it to the queue
/// with the dialog's choices as job options; otherwise in memory, and then written with
/// SafeFile. Without a printer (none set up, no print system, or one that does not answer) the
/// print is saved as a PDF in the picture's folder, or in the user's documents folder where
/// that cannot take it, under a name that never replaces a file. The printer dialog may choose
/// another printer or a file; a file is replaced only where the user confirmed that in the
/// dialog, and later prints to it take the next free name.
class PrintDestination {
public:
    /// Where documents go, as chosen when the surface is made.
    class Target {
    public:
        /// The system's default printer, or its first one; with no printer at all, a PDF file
        /// named after the picture in the picture's folder.
        static Target systemPrinter() { return Target(Kind::SystemPrinter, {}); }
        /// The system's printer as systemPrinter() finds it, for a print that asked for a
        /// printer and nothing else (the command line's): with no printer to reach, the print
        /// fails with the reason, and no file is written in its stead.
        static Target printerOnly() { return Target(Kind::PrinterOnly, {}); }
        /// Behaves as if the system had no printer: a PDF file named after the picture file in
        /// `folder` (the picture's folder when empty).
        static Target noPrinter(const QString& folder = {}) {
            return Target(Kind::NoPrinter, folder);
        }
        /// Every document is written to the PDF file `path`, replacing it.
        static Target pdfFile(const QString& path) { return Target(Kind::PdfFile, path); }
        /// Every document is painted onto `printer`, which someone else owns and which outlives
        /// the destination (a print preview's printer): nothing is written or sent, and no
        /// dialog is shown. The page is painted as the document is built, so a document
        /// discarded half-way leaves what was painted so far on that printer's page.
        static Target device(QPrinter* printer) { return Target(Kind::Device, {}, printer); }

        enum class Kind { SystemPrinter, PrinterOnly, NoPrinter, PdfFile, Device };
        Kind kind() const { return kind_; }
        const QString& path() const { return path_; }
        QPrinter* printer() const { return printer_; }

    private:
        Target(Kind kind, QString path, QPrinter* printer = nullptr)
            : kind_(kind), path_(std::move(path)), printer_(printer) {}
        Kind kind_;
        QString path_;
        QPrinter* printer_;
    };

    explicit PrintDestination(Target target, QWidget* dialogParent = nullptr);
    ~PrintDestination();

    /// The window the printer dialog belongs to, so it opens over it and blocks it.
    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }
    /// The picture the next documents print, as its full path: the job's title, and the name
    /// and folder of a PDF file saved for want of a printer.
    void setDocumentName(const QString& pictureFile) {
        pictureFile_ = pictureFile;
        pictureNative_.clear();
    }
    /// The same path as the system spells it, which a PDF file saved for it keeps.
    void setDocumentNativeName(const QByteArray& pictureFile) { pictureNative_ = pictureFile; }
    /// The progress that waits on the print system report to; see PrinterSurface::setProgress.
    void setProgress(const Progress& progress) { progress_ = progress; }

    /// The printer, made on first use: its page layout, and what the printer dialog chose. For
    /// the system's printer it is made anew when a print finds another printer than the last.
    QPrinter& device() const;
    /// The page's printable area in device pixels.
    QSizeF printableSize() const;
    /// The page's printable area in points, from the page's top-left corner.
    QRectF printableAreaPoints() const;
    /// A note of `kind` on the destination: named where it is a queue or a file.
    PrintNote about(PrintNote::Kind kind) const;

    /// Begins a print once (later calls until it ends answer the same): decides where it goes,
    /// asking the print system afresh, and says why the printer cannot take it now, or nothing.
    std::optional<PrintNote> prepare();
    /// True once the user cancelled a wait of this print on the print system.
    bool cancelled() const { return cancelled_; }
    /// Whether the page is painted on a device of the caller's (a preview's page image).
    bool paintsDevice() const { return way_ == Way::Device; }

    /// Shows the printer dialog; a printer or file chosen there is the destination from here on.
    /// False when the user cancelled it: the destination then stays as it was.
    bool choose();

    /// Begins the page of the print: the painter to paint the document on, or why there is
    /// none.
    Result<QPainter*, PrintNote> openPage();
    /// Ends the page and begins the next one of the document; false where the device refused.
    bool newPage();
    /// Goes on with the page in a part of its own: the writer ends the part it holds, and the
    /// document's end joins the parts into one page again (PdfPageJoin). A page of many glyphs
    /// costs then what one part holds. False where the device refused; a preview paints its
    /// page whole.
    bool newPart();
    /// Has the page begun show what is painted on it until the next newPage() once more at
    /// each of `offsets` (device pixels), written once as a form of the PDF (PdfFormPlacer);
    /// what is painted after newPage() is shown once, on the same sheet. False where the
    /// destination is no PDF of its own (a preview's printer) or the page has more than it.
    bool repeatPage(const std::vector<QPointF>& offsets);
    /// Ends the page and hands it to the printer or writes it as a PDF file; the print is over.
    /// A `long` page (one that takes a noticeable time to end) asks the progress before and
    /// after it is ended, and is discarded once it answers false; waits on the print system
    /// always ask it.
    PrinterSurface::Outcome deliver(bool longPage);
    /// Ends the print without handing anything over; a page begun is thrown away.
    void discard();

private:
    /// Where this print goes.
    enum class Way {
        /// To the queue printerName_.
        Printer,
        /// A PDF under a free name in pdfFolder(); pdfReason_ says why not to a printer.
        PdfInFolder,
        /// The file chosen in the printer dialog.
        ChosenFile,
        /// The target's PDF file, replaced.
        PdfFile,
        /// The target's printer.
        Device,
    };
    /// A PDF file chosen in the printer dialog.
    struct ChosenFile {
        QString path;
        /// Whether the next print may replace it: the user confirmed that in the dialog.
        bool mayReplace = false;
    };

    /// Asks the print system for its printers and follows its choice.
    void lookUpSystemPrinter();
    /// Where the printer as the dialog left it sends the print.
    void followDevice();
    void makePrinter(const QString& name) const;
    /// The folder a print without a printer is saved in first.
    QString pdfFolder() const;
    /// The picture's path and pdfFolder() in the system's bytes.
    QByteArray pictureNative() const;
    QByteArray pdfFolderNative() const;
    PrinterSurface::Outcome deliverToPrinter();
    PrinterSurface::Outcome saveInFolder(const QByteArray& pdf);
    /// Makes the two pages of a repeated page one (repeatPage); why not, or nothing.
    std::optional<PrintNote> placeForm();
    /// Tells the progress the print is still on; false once it was cancelled.
    bool stillWanted();
    void endPrint();

    Target target_;
    QWidget* dialogParent_;
    QString pictureFile_;
    QByteArray pictureNative_;
    Progress progress_;
    mutable std::unique_ptr<QPrinter> printer_;
    mutable bool serviceSilent_ = false;
    bool chosenInDialog_ = false;
    std::optional<ChosenFile> chosenFile_;

    bool prepared_ = false;
    bool cancelled_ = false;
    Way way_ = Way::PdfInFolder;
    QString printerName_;
    PrintNote pdfReason_;
    std::optional<PrintNote> problem_;

    /// Joins the parts of each page once the writer has ended; false where it could not.
    bool joinParts();

    /// How many parts (pages of the writer) each page of the document has so far.
    std::vector<int> partsPerPage_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<PdfSpoolFile> spool_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    /// Where the first page goes on the second, while the page is repeated.
    std::optional<PdfFormPlacer::Placement> repeat_;
};
