#pragma once

#include <QImage>
#include <QPrinter>
#include <QRectF>

#include <memory>

class QPageLayout;

/// A printer whose page is painted into an image: a print preview's page, drawn by the very
/// document and printer surface a print uses, but without the preview's own paint engine, which
/// records every letter of a glyph run as an outline and redraws them all at every zoom.
///
/// It lays the page out as the printer it stands for does (its page layout and resolution, so
/// letters are measured alike) and paints the printable area into an image of `imageDpi` dots
/// per inch, white where nothing is drawn; lines thinner than one of its pixels are drawn one
/// pixel wide. The image may hold only a part of the area, so a page seen closely is drawn as
/// sharp as it is seen without an image of the whole page at that resolution. One page; nothing
/// is written or sent.
class PageImagePrinter : public QPrinter {
public:
    /// `part` is the piece of the printable area the image holds, in points from the area's
    /// top-left corner, cut to the area; the whole area where it is empty.
    PageImagePrinter(const QPageLayout& layout, int resolution, int imageDpi, QRectF part = {});
    ~PageImagePrinter() override;

    /// The part of the printable area as painted so far.
    const QImage& page() const { return page_; }
    /// The part the image holds, in points from the printable area's top-left corner: the
    /// image's pixels stand for whole pixels of imageDpi, so it may reach a little further than
    /// asked.
    QRectF part() const { return part_; }

private:
    class Metrics;
    class Painting;

    QRectF part_;
    QImage page_;
    std::unique_ptr<Metrics> metrics_;
    std::unique_ptr<Painting> painting_;
};
