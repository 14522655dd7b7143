#pragma once

#include <QImage>
#include <QPrinter>

#include <memory>

class QPageLayout;

/// A printer whose page is painted into an image: a print preview's page, drawn by the very
/// document and printer surface a print uses, but without the preview's own paint engine, which
/// records every letter of a glyph run as an outline and redraws them all at every zoom.
///
/// It lays the page out as the printer it stands for does (its page layout and resolution, so
/// letters are measured alike) and paints the printable area into an image of `imageDpi` dots
/// per inch, white where nothing is drawn; lines thinner than one of its pixels are drawn one
/// pixel wide. One page; nothing is written or sent.
class PageImagePrinter : public QPrinter {
public:
    PageImagePrinter(const QPageLayout& layout, int resolution, int imageDpi);
    ~PageImagePrinter() override;

    /// The printable area as painted so far.
    const QImage& page() const { return page_; }

private:
    class Metrics;
    class Painting;

    QImage page_;
    std::unique_ptr<Metrics> metrics_;
    std::unique_ptr<Painting> painting_;
};
