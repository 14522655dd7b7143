#pragma once

#include "format/progress.h"
#include "printing/printnote.h"

#include <QByteArray>
#include <QPointF>
#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

/// The printer as the print panel and the print commands use it: its fonts, the font settings,
/// a user scale over the printable area, text at a position, the end of the document, and the
/// system's printer dialog.
///
/// The document begins with the first output after the last EndDoc; nothing reaches the printer
/// before EndDoc. The Qt printer and the tests' recording surface implement it.
class PrinterSurface {
public:
    /// How a document ended.
    struct Outcome {
        enum class Status {
            /// Handed to the printer; `note` names the printer and the print system's job
            /// number, or is empty where the surface has nothing to add (a preview, a test).
            Printed,
            /// No printer exists: written as a PDF file; `note` tells where.
            SavedAsPdf,
            /// Nothing was printed; `note` tells why.
            Failed,
            /// Discarded on request (KillDoc, "Abbrechen"); nothing was printed. `note` is
            /// empty, or says what ended the print where the user may not have seen it end.
            Discarded,
        };
        Status status = Status::Printed;
        /// What the user is told (worded in src/messages); empty for a plain Printed or
        /// Discarded.
        PrintNote note;
    };

    virtual ~PrinterSurface() = default;

    /// Names the document begun next after the picture it prints, `pictureFile` being its
    /// full path: the job's title, and where the document is saved as a file, its name.
    virtual void DocumentName(const QString& pictureFile) = 0;
    /// The same path as the system spells it, given after DocumentName: a file saved for the
    /// document keeps the picture's name byte for byte, also where it is no UTF-8.
    virtual void DocumentNativeName(const QByteArray& nativePictureFile) {
        (void)nativePictureFile;
    }

    /// The number of font families the current printer offers.
    virtual int FontCount() = 0;
    /// The name of font family i, 0 ≤ i < FontCount().
    virtual QString Fonts(int i) = 0;

    virtual void FontName(const QString& name) = 0;
    /// In points; the scale never changes the letters' size.
    virtual void FontSize(double points) = 0;
    virtual void FontItalic(bool italic) = 0;
    virtual void FontBold(bool bold) = 0;

    /// Maps the page's printable area onto user coordinates: (x1, y1) top-left, (x2, y2)
    /// bottom-right, x to the right, y downwards.
    virtual void Scale(double x1, double y1, double x2, double y2) = 0;

    /// The top-left corner of the next text output, in user coordinates.
    virtual void CurrentX(double x) = 0;
    virtual void CurrentY(double y) = 0;

    /// "Print s;": draws s with its top-left corner at (CurrentX, CurrentY) in the current
    /// font, leaves CurrentY as it is and moves CurrentX behind the text. Blanks and empty
    /// strings draw nothing visible. Output outside the page is clipped.
    virtual void Print(const QString& text) = 0;
    /// Whether `text` is one that Print draws nothing visible of: empty or only blanks.
    static bool drawsNothing(const QString& text) {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
    }

    /// The height of `text` printed in the current font, in user units of the current scale:
    /// the font's line height (one line, whatever its letters) over the height of one unit.
    /// Draws nothing and is not part of the document.
    virtual double TextHeight(const QString& text) = 0;

    /// Draws a straight line from (x1, y1) to (x2, y2) in user coordinates, `widthPoints` wide,
    /// in black; part of the document like text, and clipped like it.
    virtual void Line(double x1, double y1, double x2, double y2, double widthPoints) = 0;

    /// Offers to repeat what is placed next, up to EndCopies: the surface shows it once more
    /// moved by each of `offsets` (in user units, added to x and y), as if it were placed there
    /// too, wherever the copies land on the page. True where it does so, and then only the first
    /// copy is to be placed; false where the caller is to place every copy itself. Only asked
    /// before anything of the document is placed.
    virtual bool BeginCopies(const std::vector<QPointF>& offsets) {
        static_cast<void>(offsets);
        return false;
    }
    /// Ends what BeginCopies repeats: what follows is shown once.
    virtual void EndCopies() {}

    /// Ends the page and begins the next one of the same document: what was drawn is finished
    /// and leaves memory, the scale and the font stay as they are. A poster draws its sheets so,
    /// one after the other. Surfaces that only count or look at single sheets keep drawing on.
    virtual void NewPage() {}
    /// Ends the page and the document and hands it to the printer.
    virtual Outcome EndDoc() = 0;
    /// Discards the document begun since the last EndDoc; nothing of it is printed.
    virtual void KillDoc() = 0;
    /// The first failure since the document began (the surface draws nothing after it), so a
    /// long print can stop early; EndDoc reports it too.
    virtual std::optional<PrintNote> failure() const = 0;

    /// Shows the system's printer dialog and returns when the user closes it: true when the
    /// print is to go on, false when the user cancelled it, and then nothing is to be drawn or
    /// sent. A printer or properties chosen there apply to this print and later ones; Cancel
    /// keeps the printer and properties as they were.
    virtual bool ShowPrinter() = 0;

    /// The print's progress, for the surface's own long steps (waiting for the print system,
    /// ending the page, sending the job): they report through it now and then, and once it
    /// answers false the surface draws nothing more and EndDoc discards the document. An empty
    /// Progress takes it back. Surfaces without such steps need not keep it.
    virtual void setProgress(const Progress& progress) { static_cast<void>(progress); }
};
