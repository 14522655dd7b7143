#pragma once

#include "output/printdestination.h"
#include "output/printdocument.h"
#include "output/printerpage.h"
#include "output/printstyles.h"
#include "printing/printersurface.h"

#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>

class QPageLayout;
class QPrinter;
class QWidget;

/// The printer surface on a QPrinter. The page is painted as the document is built, into a
/// PDF that only EndDoc hands over (see PrintDestination), so a discarded or failed document
/// never reaches the printer, no file appears before the document is complete, and what a
/// print keeps in memory does not grow with the picture: at most kMaxPlaced glyphs go on a page
/// (a glyph of a made-up bold, which is drawn twice, counts twice). Qt's PDF engine holds about
/// 18 bytes for each glyph of a page until the page ends, so a page is painted in parts of
/// kPartTexts, each a page of the writer's own, which the document's end joins into one page
/// again: a print's peak stays below 128 MiB whatever the file and the font.
///
/// User coordinates (Scale) map onto the page's printable area; letters keep their size in
/// points whatever the scale, and letters the chosen font lacks come from a fallback font. A
/// scale whose unit would be smaller than one dot of the printer is refused before anything is
/// drawn. The document, the fonts and the destination each have a class of their own; the
/// surface passes the calls on and keeps the first failure of a document.
class QtPrinterSurface : public PrinterSurface, public PrinterPage {
public:
    /// Where documents go.
    using Destination = PrintDestination::Target;

    /// The most glyphs and lines one page takes: 16 Mi, about twice the letters of the densest
    /// grid an A4 page takes at 1200 dpi with one letter per dot in 128 columns; painted in
    /// parts (kPartTexts), its PDF, which is kept until it is written, is the most it costs.
    static constexpr std::int64_t kMaxPlaced = std::int64_t{16} * 1024 * 1024;

    /// How many texts the PDF writer is given for a part of a page before it writes that part
    /// out: some 5 MiB of its memory, and as much again while it deflates them.
    static constexpr std::int64_t kPartTexts = std::int64_t{1} << 18;

    /// A page of this many texts takes long enough to end that EndDoc reports progress
    /// around it (as many as a walk places between two of its reports).
    static constexpr std::int64_t kLongPage = 256 * 128;

    explicit QtPrinterSurface(Destination destination = Destination::systemPrinter(),
                              QWidget* dialogParent = nullptr);

    /// The window the printer dialog belongs to, so it opens over it and blocks it.
    void setDialogParent(QWidget* parent) { destination_.setDialogParent(parent); }

    /// The printer the documents go to: its page layout, and what the printer dialog chose.
    QPrinter& printer() { return destination_.device(); }
    const QPrinter& pagePrinter() override { return printer(); }
    /// The page the next documents are laid out on, e.g. a real printer's page for a preview.
    void setPageLayout(const QPageLayout& layout) override;

    /// The family that really prints for the font `name` in that style on this printer, after
    /// the system's substitution: what a preview names as the printing font.
    QString printingFamily(const QString& name, bool bold, bool italic) {
        return styles_.printingFamily(name, bold, italic);
    }
    /// The page's printable area in points from the page's top-left corner; a cell of the
    /// scale (0, 0)-(E, E + 2) is width / E by height / (E + 2) points.
    QRectF printableAreaPoints() const { return destination_.printableAreaPoints(); }

    /// A print without a printer is saved under the picture's name, in the picture's folder.
    void DocumentName(const QString& pictureFile) override {
        pictureFile_ = pictureFile;
        destination_.setDocumentName(pictureFile);
    }
    void DocumentNativeName(const QByteArray& nativePictureFile) override {
        destination_.setDocumentNativeName(nativePictureFile);
    }
    int FontCount() override { return static_cast<int>(styles_.refreshFamilies().size()); }
    QString Fonts(int i) override { return styles_.families().value(i); }
    void FontName(const QString& name) override { styles_.setName(name); }
    void FontSize(double points) override { styles_.setPoints(points); }
    void FontItalic(bool italic) override { styles_.setItalic(italic); }
    void FontBold(bool bold) override { styles_.setBold(bold); }
    void Scale(double x1, double y1, double x2, double y2) override {
        document_.setScale({x1, y1, x2, y2});
        placing_ = false;
    }
    void CurrentX(double x) override { document_.setX(x); }
    void CurrentY(double y) override { document_.setY(y); }
    void Print(const QString& text) override;
    /// The current font's line height on the printer over the height of one unit of the scale.
    double TextHeight(const QString& text) override;
    void Line(double x1, double y1, double x2, double y2, double widthPoints) override;
    /// On a PDF of its own the grid is written once, as a form the page places at each copy,
    /// every copy moved by a whole number of device pixels (PrintDestination::repeatPage).
    bool BeginCopies(const std::vector<QPointF>& offsets) override;
    void EndCopies() override;
    /// Whether BeginCopies repeats the grid as a form; off, every copy is placed as it comes,
    /// as on a preview's printer.
    void setRepeatsAsForm(bool on) { repeatsAsForm_ = on; }
    void NewPage() override;
    Outcome EndDoc() override;
    void KillDoc() override;
    std::optional<PrintNote> failure() const override { return failure_; }
    bool ShowPrinter() override;
    void setProgress(const Progress& progress) override { destination_.setProgress(progress); }

private:
    /// Begins the document if need be; false where nothing can be placed on it.
    bool readyToPlace() {
        // A grid places a letter per cell; between two changes of the scale, the page or the
        // document only the count of texts can change what the checks find.
        return (placing_ && document_.placed() < kMaxPlaced) || checkReadyToPlace();
    }
    /// readyToPlace() doing all its checks.
    bool checkReadyToPlace();
    /// Has the writer write out what it holds of the page once the runs drawn next are done,
    /// as a part is full.
    void endPart();
    void beginDocument();
    void resetDocument();
    /// Why the scale cannot be placed on the page; nothing when it can.
    std::optional<PrintNote> scaleProblem() const;

    PrintDestination destination_;
    PrintStyles styles_;
    PrintDocument document_;
    QString pictureFile_;
    /// The first failure since the document began.
    std::optional<PrintNote> failure_;
    /// Whether checkReadyToPlace() found the document ready and nothing it checks has changed
    /// since, but the count of texts placed.
    bool placing_ = false;
    /// The count of texts placed at which the page's next part begins.
    std::int64_t nextPart_ = kPartTexts;
    bool repeatsAsForm_ = true;
    /// Whether the page's glyphs are drawn once more at the copies' places (a preview's page).
    bool copiesDrawn_ = false;
};
