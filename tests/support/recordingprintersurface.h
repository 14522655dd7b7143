#pragma once

#include "printing/printersurface.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

/// A printer surface that keeps every call in order as text, for the tests to compare, e.g.
/// "FontName Arial", "FontSize 10", "Scale 0 0 136 138", "CurrentX 1", "Print \"A\"", "Line 0 1 2 3
/// 0.25", "EndDoc". Numbers are written with QString::number, so 1.5 is "1.5" and 2 is "2".
class RecordingPrinterSurface : public PrinterSurface {
public:
    explicit RecordingPrinterSurface(QStringList fonts = {QStringLiteral("Arial"),
                                                          QStringLiteral("Courier New")});

    /// Kept, not recorded as a call: the name is the document's, not a drawing step.
    void DocumentName(const QString& pictureFile) override { documentName_ = pictureFile; }
    int FontCount() override;
    QString Fonts(int i) override;
    void FontName(const QString& name) override;
    void FontSize(double points) override;
    void FontItalic(bool italic) override;
    void FontBold(bool bold) override;
    void Scale(double x1, double y1, double x2, double y2) override;
    void CurrentX(double x) override;
    void CurrentY(double y) override;
    void Print(const QString& text) override;
    /// kUnitsPerPoint × the current FontSize (one unit per 10 points), whatever the scale and
    /// the text; not recorded, so the call lists stay those of the drawing.
    double TextHeight(const QString& text) override;
    void Line(double x1, double y1, double x2, double y2, double widthPoints) override;
    /// Recorded as "NewPage".
    void NewPage() override;
    Outcome EndDoc() override;
    void KillDoc() override;
    std::optional<PrintNote> failure() const override { return failure_; }
    /// Answers true: the print goes on.
    bool ShowPrinter() override;

    /// What TextHeight answers per point of the font size.
    static constexpr double kUnitsPerPoint = 0.1;

    /// Makes the surface fail from the next Print on, as a printer that stops accepting output.
    void failFromNextPrint(const QString& message) {
        pendingFailure_ = PrintNote(PrintNote::Kind::Reported);
        pendingFailure_->detail = message;
    }

    const std::vector<QString>& calls() const { return calls_; }
    /// The name the last print gave its document.
    const QString& documentName() const { return documentName_; }
    /// The calls without the font look-ups (FontCount, Fonts) that the print panel makes.
    std::vector<QString> drawingCalls() const;

private:
    void record(const QString& call) { calls_.push_back(call); }

    QStringList fonts_;
    std::vector<QString> calls_;
    std::optional<PrintNote> failure_;
    QString documentName_;
    std::optional<PrintNote> pendingFailure_;
    double fontSize_ = 0;
};
