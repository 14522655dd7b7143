#pragma once

#include "printing/printersurface.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <optional>

/// A printer surface that keeps counts and a sum over its visible outputs instead of a list of
/// calls: enough to compare a print with the letters it must place, at fuzzing speed.
///
/// An output is visible when its text holds anything but blanks; blanks and empty texts draw
/// nothing, so a print may leave them out. The sum covers each visible output's position, text
/// and font, and does not depend on the outputs' order. CurrentX is forgotten after every
/// output (a real printer moves it behind the text), so an output whose place was not set
/// counts as misplaced.
class CountingPrinterSurface : public PrinterSurface {
public:
    /// With `failAfter`, the surface fails once that many outputs have been drawn and draws
    /// nothing more, as a printer does whose driver gives up.
    explicit CountingPrinterSurface(std::optional<std::int64_t> failAfter = std::nullopt)
        : failAfter_(failAfter) {}

    int FontCount() override { return 1; }
    QString Fonts(int) override { return QStringLiteral("DejaVu Sans"); }
    void FontName(const QString& name) override;
    void FontSize(double points) override;
    void FontItalic(bool italic) override;
    void FontBold(bool bold) override;
    void Scale(double x1, double y1, double x2, double y2) override;
    void CurrentX(double x) override;
    void CurrentY(double y) override;
    void Print(const QString& text) override;
    /// kUnitsPerPoint × the current font size, whatever the scale and the text; counts as no
    /// output.
    double TextHeight(const QString&) override { return kUnitsPerPoint * font_.size; }
    /// Lines are counted; they ink no letter.
    void Line(double, double, double, double, double) override {
        call();
        ++lines_;
    }
    void DocumentName(const QString& pictureFile) override;
    Outcome EndDoc() override;
    void KillDoc() override;
    std::optional<PrintNote> failure() const override { return failure_; }
    bool ShowPrinter() override;

    /// The font an output is drawn in.
    struct Font {
        QString name;
        double size = 0;
        bool italic = false;
        bool bold = false;
    };

    /// What TextHeight answers per point of the font size: one unit per 10 points.
    static constexpr double kUnitsPerPoint = 0.1;

    static bool isVisible(const QString& text);
    /// The same mix that the surface sums over its visible outputs.
    static std::uint64_t outputMix(double x, double y, const QString& text, const Font& font);

    static const QString& failureText();

    std::int64_t visibleOutputs() const { return visibleOutputs_; }
    std::uint64_t visibleSum() const { return visibleSum_; }
    std::int64_t invisibleOutputs() const { return invisibleOutputs_; }
    /// Outputs drawn without a CurrentX set since the one before.
    std::int64_t misplacedOutputs() const { return misplacedOutputs_; }
    /// Outputs, scales and font changes after the document ended or was discarded.
    std::int64_t callsAfterEnd() const { return callsAfterEnd_; }
    /// Outputs before the document was named or the scale was set, and printer dialogs shown
    /// after output began.
    std::int64_t outputsBeforeSetup() const { return outputsBeforeSetup_; }
    std::int64_t lineCount() const { return lines_; }
    /// The name the print gave its document; empty until it named one.
    const QString& documentName() const { return documentName_; }

    int scaleCount() const { return scaleCount_; }
    double scaleX2() const { return scaleX2_; }
    double scaleY2() const { return scaleY2_; }
    bool scaleFromOrigin() const { return scaleFromOrigin_; }
    /// The last scale's top-left corner.
    double scaleX1() const { return scaleX1_; }
    double scaleY1() const { return scaleY1_; }
    int showPrinterCount() const { return showPrinterCount_; }
    int endDocCount() const { return endDocCount_; }
    int killDocCount() const { return killDocCount_; }
    int fontSizeCount() const { return fontSizeCount_; }
    const Font& font() const { return font_; }

private:
    void call();

    std::optional<std::int64_t> failAfter_;
    std::optional<PrintNote> failure_;
    bool ended_ = false;
    QString documentName_;
    Font font_;
    double x_ = std::numeric_limits<double>::quiet_NaN();
    double y_ = std::numeric_limits<double>::quiet_NaN();
    std::int64_t outputs_ = 0;
    std::int64_t visibleOutputs_ = 0;
    std::uint64_t visibleSum_ = 0;
    std::int64_t invisibleOutputs_ = 0;
    std::int64_t misplacedOutputs_ = 0;
    std::int64_t callsAfterEnd_ = 0;
    std::int64_t outputsBeforeSetup_ = 0;
    std::int64_t lines_ = 0;
    int scaleCount_ = 0;
    double scaleX1_ = 0;
    double scaleY1_ = 0;
    double scaleX2_ = 0;
    double scaleY2_ = 0;
    bool scaleFromOrigin_ = false;
    int showPrinterCount_ = 0;
    int endDocCount_ = 0;
    int killDocCount_ = 0;
    int fontSizeCount_ = 0;
};
