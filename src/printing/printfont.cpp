/*
 * Turns the panel's font name, size and style text into a font for the printer. The size is stored
 * as read, without a check, and apply passes it on as it is, so sizeProblem has to be asked first.
 */
#include "printing/printfont.h"

#include "printing/numericvalue.h"
#include "printing/printersurface.h"
#include "printing/printrequest.h"

PrintFont PrintFont::fromRequest(const PrintRequest& request) {
    PrintFont font;
    font.name_ = request.fontName;
    font.size_ = NumericValue::read(request.sizeText);
    font.italic_ = isItalic(request.styleText);
    font.bold_ = isBold(request.styleText);
    return font;
}

bool PrintFont::isItalic(const QString& styleText) {
    return styleText == u"kursiv" || styleText == u"fett+kursiv";
}

bool PrintFont::isBold(const QString& styleText) {
    return styleText == u"fett" || styleText == u"fett+kursiv";
}

// NaN compares false with everything, so it passes the first test and the negated second one
// reports it as SizeTooLarge.
std::optional<PrintProblem::Kind> PrintFont::sizeProblem() const {
    if (size_ <= 0.0) {
        return PrintProblem::Kind::SizeNotPositive;
    }
    // Also true for infinity, which is what a number too large for a double reads as.
    if (!(size_ <= kMaxSize)) {
        return PrintProblem::Kind::SizeTooLarge;
    }
    return std::nullopt;
}

void PrintFont::apply(PrinterSurface& printer) const {
    printer.FontName(name_);
    printer.FontSize(size_);
    printer.FontItalic(italic_);
    printer.FontBold(bold_);
}
