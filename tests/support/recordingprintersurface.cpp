/*
 * Turns printer calls into lines of text, appended through record in the order they come. Beside
 * that list it keeps the font size, from which TextHeight answers, and a failure with two stages:
 * failFromNextPrint leaves it pending, the next Print puts it into effect, and EndDoc hands it
 * over or KillDoc drops it.
 */
#include "support/recordingprintersurface.h"

#include <utility>

RecordingPrinterSurface::RecordingPrinterSurface(QStringList fonts) : fonts_(std::move(fonts)) {}

int RecordingPrinterSurface::FontCount() {
    record(QStringLiteral("FontCount"));
    return static_cast<int>(fonts_.size());
}

QString RecordingPrinterSurface::Fonts(int i) {
    record(QStringLiteral("Fonts %1").arg(i));
    // value() gives an empty string for an index outside the list, so a look-up too far is still
    // recorded and answered.
    return fonts_.value(i);
}

void RecordingPrinterSurface::FontName(const QString& name) {
    record(QStringLiteral("FontName ") + name);
}

void RecordingPrinterSurface::FontSize(double points) {
    fontSize_ = points;
    // QString::number writes six significant digits by default, so 10.1234567 is recorded as
    // "10.1235", while TextHeight goes on using the exact size.
    record(QStringLiteral("FontSize ") + QString::number(points));
}

double RecordingPrinterSurface::TextHeight(const QString&) {
    // At 10 points this is 0.1 * 10 = 1 unit. Until the first FontSize the size is 0, and so is
    // the height.
    return kUnitsPerPoint * fontSize_;
}

void RecordingPrinterSurface::FontItalic(bool italic) {
    record(QStringLiteral("FontItalic ") + QLatin1String(italic ? "true" : "false"));
}

void RecordingPrinterSurface::FontBold(bool bold) {
    record(QStringLiteral("FontBold ") + QLatin1String(bold ? "true" : "false"));
}

void RecordingPrinterSurface::Scale(double x1, double y1, double x2, double y2) {
    record(QStringLiteral("Scale %1 %2 %3 %4")
               .arg(QString::number(x1), QString::number(y1), QString::number(x2),
                    QString::number(y2)));
}

void RecordingPrinterSurface::CurrentX(double x) {
    record(QStringLiteral("CurrentX ") + QString::number(x));
}

void RecordingPrinterSurface::CurrentY(double y) {
    record(QStringLiteral("CurrentY ") + QString::number(y));
}

void RecordingPrinterSurface::Print(const QString& text) {
    // The failure takes effect before the call is recorded, and this Print still enters the list.
    // Emptying the pending slot makes one failFromNextPrint count once, not again for a later
    // document.
    if (pendingFailure_) {
        failure_ = std::exchange(pendingFailure_, std::nullopt);
    }
    record(QStringLiteral("Print \"%1\"").arg(text));
}

void RecordingPrinterSurface::Line(double x1, double y1, double x2, double y2, double widthPoints) {
    record(QStringLiteral("Line %1 %2 %3 %4 %5")
               .arg(QString::number(x1), QString::number(y1), QString::number(x2),
                    QString::number(y2), QString::number(widthPoints)));
}

void RecordingPrinterSurface::NewPage() {
    record(QStringLiteral("NewPage"));
}

PrinterSurface::Outcome RecordingPrinterSurface::EndDoc() {
    record(QStringLiteral("EndDoc"));
    if (failure_) {
        // Handing the failure over also clears it, so failure() is empty afterwards and a
        // following EndDoc does not report it a second time.
        return {Outcome::Status::Failed, *std::exchange(failure_, std::nullopt)};
    }
    return {};
}

void RecordingPrinterSurface::KillDoc() {
    record(QStringLiteral("KillDoc"));
    // Only a failure already in effect is dropped; one still waiting for its Print stays pending.
    failure_.reset();
}

bool RecordingPrinterSurface::ShowPrinter() {
    record(QStringLiteral("ShowPrinter"));
    return true;
}

std::vector<QString> RecordingPrinterSurface::drawingCalls() const {
    std::vector<QString> drawing;
    for (const QString& call : calls_) {
        // The comparison minds case, so "FontSize 10" does not match "Fonts " and stays in the
        // list.
        if (call != u"FontCount" && !call.startsWith(u"Fonts ")) {
            drawing.push_back(call);
        }
    }
    return drawing;
}
