#pragma once

#include "printing/printersurface.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

/// Where the documents of a print go, and how a finished one gets there: the printer the
/// system offers (asked through CUPS whether it takes jobs), or without one a PDF file named
/// after the picture that is never written over an existing file; the printer dialog, which
/// may choose another printer or a file.
class PrintDestination {
public:
    /// Where documents go, as chosen when the surface is made.
    class Target {
    public:
        /// The system's default printer, or its first one; with no printer at all, a PDF file
        /// in the current folder named after the picture file.
        static Target systemPrinter() { return Target(Kind::SystemPrinter, {}); }
        /// Behaves as if the system had no printer: a PDF file named after the picture file in
        /// `folder` (the current folder when empty).
        static Target noPrinter(const QString& folder = {}) {
            return Target(Kind::NoPrinter, folder);
        }
        /// Every document is written to the PDF file `path`, replacing it.
        static Target pdfFile(const QString& path) { return Target(Kind::PdfFile, path); }
        /// Every document is painted onto `printer`, which someone else owns and which outlives
        /// the destination (a print preview's printer): nothing is written or sent, and no
        /// dialog is shown.
        static Target device(QPrinter* printer) { return Target(Kind::Device, {}, printer); }

        enum class Kind { SystemPrinter, NoPrinter, PdfFile, Device };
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

    /// Paints a document onto a painter that has begun; the device is the one its letters are
    /// laid out for.
    using Draw = std::function<void(QPainter& painter, const QPaintDevice* device)>;

    explicit PrintDestination(Target target, QWidget* dialogParent = nullptr);
    ~PrintDestination();

    /// The text every message of a print that reached nothing ends with.
    static const QString& nothingPrinted();

    /// The window the printer dialog belongs to, so it opens over it and blocks it.
    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }
    /// The picture the next documents print: the job's title, and the name of a PDF file saved
    /// for want of a printer.
    void setDocumentName(const QString& pictureFile) { pictureFile_ = pictureFile; }

    /// The printer, made on first use: its page layout, and what the printer dialog chose.
    QPrinter& device() const;
    /// The page's printable area in device pixels.
    QSizeF printableSize() const;
    /// The page's printable area in points, from the page's top-left corner.
    QRectF printableAreaPoints() const;
    /// The name a problem with the destination is reported under.
    QString label() const;
    /// Why the chosen printer cannot take a document now, or nothing.
    std::optional<QString> problem() const;

    /// Shows the printer dialog; a printer or file chosen there is the destination from here on.
    void choose();
    /// Hands a finished document, painted by `draw`, to the printer or writes it as a PDF file.
    PrinterSurface::Outcome deliver(const Draw& draw);

private:
    /// The folder a print without a printer is saved in.
    QString pdfFolder() const;
    std::optional<QString> printOnDevice(const Draw& draw);
    PrinterSurface::Outcome writePdf(const QString& target, bool reserveName, const Draw& draw);

    Target target_;
    QWidget* dialogParent_;
    mutable std::unique_ptr<QPrinter> printer_;
    QString pictureFile_;
};
