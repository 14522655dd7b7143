#pragma once

class QPageLayout;
class QPrinter;

/// The page of the printer the prints go to, as the print preview starts from it and hands a
/// page set up there back: the Qt printer surface implements it, and the program hands it to
/// the window beside the surface.
class PrinterPage {
public:
    virtual ~PrinterPage() = default;

    /// The printer whose page, resolution and margins the preview takes.
    virtual const QPrinter& pagePrinter() = 0;
    /// A page set up in the preview: the printer's from here on, as the printer dialog's is.
    virtual void setPageLayout(const QPageLayout& layout) = 0;
};
