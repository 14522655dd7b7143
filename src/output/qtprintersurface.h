#pragma once

#include "printing/printersurface.h"

#include <QFont>
#include <QHash>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QFontMetricsF;
class QPrinter;
class QWidget;

/// The printer surface on a QPrinter. Text is collected until EndDoc and only then painted
/// onto the printer in one go, so a discarded or failed document never reaches the printer,
/// and no file appears before the document is complete.
///
/// User coordinates (Scale) map onto the page's printable area; letters keep their size in
/// points whatever the scale, and letters the chosen font lacks come from a fallback font.
class QtPrinterSurface : public PrinterSurface {
public:
    /// Where documents go.
    class Destination {
    public:
        /// The system's default printer, or its first one; with no printer at all, a PDF file
        /// in the current folder named after the picture file.
        static Destination systemPrinter() { return Destination(Kind::SystemPrinter, {}); }
        /// Behaves as if the system had no printer: a PDF file named after the picture file in
        /// `folder` (the current folder when empty).
        static Destination noPrinter(const QString& folder = {}) {
            return Destination(Kind::NoPrinter, folder);
        }
        /// Every document is written to the PDF file `path`, replacing it.
        static Destination pdfFile(const QString& path) { return Destination(Kind::PdfFile, path); }

        enum class Kind { SystemPrinter, NoPrinter, PdfFile };
        Kind kind() const { return kind_; }
        const QString& path() const { return path_; }

    private:
        Destination(Kind kind, QString path) : kind_(kind), path_(std::move(path)) {}
        Kind kind_;
        QString path_;
    };

    explicit QtPrinterSurface(Destination destination = Destination::systemPrinter(),
                              QWidget* dialogParent = nullptr);
    ~QtPrinterSurface() override;

    /// The window the printer dialog belongs to, so it opens over it and blocks it.
    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }

    /// The printer the documents go to: its page layout, and what the printer dialog chose.
    QPrinter& printer() { return device(); }

    /// How the collected text is painted: one text item per Print, or (the default) the texts
    /// of each row gathered into glyph runs: the same letters in the same places, in fewer and
    /// larger drawing commands, so the document is smaller and quicker to build.
    enum class Drawing { TextItems, GlyphRuns };
    void setDrawing(Drawing drawing) { drawing_ = drawing; }

    /// The family text is drawn with now (after resolving an empty or unknown name).
    QString fontFamily() const { return font_.family(); }

    /// A print without a printer is saved under the picture's name.
    void DocumentName(const QString& pictureFile) override { pictureFile_ = pictureFile; }
    int FontCount() override;
    QString Fonts(int i) override;
    void FontName(const QString& name) override;
    void FontSize(double points) override;
    void FontItalic(bool italic) override;
    void FontBold(bool bold) override;
    void Scale(double x1, double y1, double x2, double y2) override;
    void CurrentX(double x) override { currentX_ = x; }
    void CurrentY(double y) override { currentY_ = y; }
    void Print(const QString& text) override;
    Outcome EndDoc() override;
    void KillDoc() override;
    std::optional<QString> failure() const override { return failure_; }
    void ShowPrinter() override;

private:
    static constexpr std::uint32_t kNoText = 0xFFFFFFFF;

    /// What a text costs to place, measured once per style: Print is called once per grid
    /// cell, and most cells repeat the same few letters.
    struct Measured {
        double advance;
        bool drawsNothing;
        /// Index into texts_, set when the text is first kept.
        std::uint32_t text;
    };
    /// A one-letter text's place in Style::measured, found by the letter's low byte: a grid
    /// prints the same few letters over and over, and this spares hashing each one.
    struct LetterSlot {
        char16_t letter = 0;
        std::uint32_t index = kNoText;
    };
    struct Style {
        QFont font;
        std::unique_ptr<QFontMetricsF> metrics;
        double ascent = 0;
        double height = 0;
        std::vector<Measured> measured;
        QHash<QString, std::uint32_t> measuredIndex;
        std::array<LetterSlot, 256> letters;
    };
    /// The texts on one baseline in one style, placed in device pixels relative to the printable
    /// area's top-left corner, in the order they were printed. A grid row is one line (the
    /// postcards' rows, which alternate between two baselines cell by cell, are two): per text
    /// only its x and the index of its text are kept, and the line is drawn as one glyph run.
    struct Line {
        double baselineY;
        int style;
        std::vector<double> xs;
        std::vector<std::uint32_t> texts;
    };
    /// The line of (style, baseline) on the page.
    struct LineKey {
        int style;
        double baselineY;
        bool operator==(const LineKey&) const = default;
        friend size_t qHash(const LineKey& key, size_t seed = 0) {
            return qHashMulti(seed, key.style, key.baselineY);
        }
    };

    /// The printer, made with the first call.
    QPrinter& device() const;
    void beginDocument();
    int currentStyle();
    /// text measured in style, measuring it the first time.
    Measured& measure(Style& style, const QString& text);
    /// The printable area's size in device pixels.
    QSizeF printableSize() const;
    /// The name a problem with the current destination is reported under.
    QString printerLabel() const;
    /// The folder a print without a printer is saved in.
    QString pdfFolder() const;
    std::optional<QString> paint();
    /// Paints the collected text onto a painter that has begun on the printer or a PDF.
    void drawItems(QPainter& painter, const QPaintDevice* device);
    Outcome finishPdf(const QString& target, bool reserveName);
    void resetDocument();

    Destination destination_;
    QWidget* dialogParent_;
    mutable std::unique_ptr<QPrinter> printer_;
    QString pictureFile_;
    Drawing drawing_ = Drawing::GlyphRuns;

    QStringList families_;
    QFont font_;
    double fontPoints_ = 12;
    double x1_ = 0, y1_ = 0, x2_ = 1, y2_ = 1;
    double currentX_ = 0, currentY_ = 0;

    bool documentOpen_ = false;
    /// The printable area's size in device pixels, as the document began.
    QSizeF area_;
    std::optional<QString> failure_;
    std::vector<Style> styles_;
    /// The style of font_, or -1 when font_ changed since it was looked up.
    int currentStyle_ = -1;
    /// Each distinct text of the document once.
    std::vector<QString> texts_;
    std::vector<Line> lines_;
    QHash<LineKey, std::size_t> lineOf_;
    /// The line printed into last; most texts go on the line of the one before.
    std::size_t lastLine_ = 0;
};
