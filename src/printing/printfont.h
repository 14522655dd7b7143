#pragma once

#include "printing/printproblem.h"

#include <QString>

#include <optional>

class PrinterSurface;
struct PrintRequest;

/// The printer font that the panel asks for: its name, its size in points and its style.
class PrintFont {
public:
    /// The largest size accepted, in points. At 1440 dots per inch, the finest resolution
    /// printer drivers commonly offer, it is 32767 device pixels, the top of the 16-bit range
    /// that font engines and glyph caches are built for; it is also about twice the height of an
    /// A4 sheet, so no real print needs more.
    static constexpr double kMaxSize = 1638.0;

    static PrintFont fromRequest(const PrintRequest& request);

    /// Italic exactly for "kursiv" and "fett+kursiv"; bold exactly for "fett" and
    /// "fett+kursiv". The comparison is exact, so "Fett" is neither.
    static bool isItalic(const QString& styleText);
    static bool isBold(const QString& styleText);

    const QString& name() const { return name_; }
    double size() const { return size_; }
    bool italic() const { return italic_; }
    bool bold() const { return bold_; }

    /// Why the size cannot be printed (0 or less, not finite, or above kMaxSize); empty when
    /// it can.
    std::optional<PrintProblem::Kind> sizeProblem() const;

    /// FontName, FontSize, FontItalic, FontBold, in this order.
    void apply(PrinterSurface& printer) const;

private:
    QString name_;
    double size_ = 0.0;
    bool italic_ = false;
    bool bold_ = false;
};
