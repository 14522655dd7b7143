#pragma once

#include "output/copydevices.h"

#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QRectF>

#include <cstdint>
#include <memory>
#include <vector>

/// A printer whose page is painted into an image: a print preview's page, drawn by the very
/// document and printer surface a print uses, but without the preview's own paint engine, which
/// records every letter of a glyph run as an outline and redraws them all at every zoom.
///
/// It lays the page out as the printer it stands for does (its page layout and resolution, so
/// letters are measured alike) and paints the printable area into an image of `imageDpi` dots
/// per inch, white where nothing is drawn; lines thinner than one of its pixels are drawn one
/// pixel wide. The image may hold only a part of the area, so a page seen closely is drawn as
/// sharp as it is seen without an image of the whole page at that resolution. A document of
/// several pages (a poster's) gets an image for each; nothing is written or sent.
///
/// With a bound on the images' bytes, a page that would take the images beyond it is begun at
/// half the resolution, and the pages before it are shrunk to that resolution too, as often as
/// it takes: a poster of many sheets is drawn coarser, never into more memory.
///
/// Copies of the page's texts (the postcards' cards) are drawn apart, each in a thread of its
/// own on an image of its own, and joined into the page (see CopyDevices).
class PageImagePrinter : public QPrinter, public CopyDevices {
public:
    /// One page's image and the part of the printable area it holds, in points from the area's
    /// top-left corner.
    struct Page {
        QImage image;
        QRectF part;
    };

    /// `part` is the piece of the printable area the image holds, in points from the area's
    /// top-left corner, cut to the area; the whole area where it is empty. `maxBytes`, where
    /// above 0, bounds the bytes of all pages' images together.
    PageImagePrinter(const QPageLayout& layout, int resolution, int imageDpi, QRectF part = {},
                     std::int64_t maxBytes = 0);
    ~PageImagePrinter() override;

    /// The part of the printable area of the current (last) page as painted so far.
    const QImage& page() const { return page_; }
    /// The part the current page's image holds, in points from the printable area's top-left
    /// corner: the image's pixels stand for whole pixels of its resolution, so it may reach a
    /// little further than asked.
    QRectF part() const { return part_; }
    /// Every page begun so far, the current one last.
    std::vector<Page> pages() const;
    /// The resolution the current page is drawn in.
    int imageDpi() const { return imageDpi_; }

    std::unique_ptr<QPaintDevice> makeCopyDevice(QPointF offset) override;
    void joinCopy(const QPaintDevice& device) override;

private:
    class Metrics;
    class Painting;
    class CopyDevice;

    /// Ends the current page's image and begins the next one's.
    bool turnPage();
    /// Makes the current page's image at the current resolution.
    void makePage();
    /// The image's top-left corner in the printer's device pixels.
    QPointF origin() const;

    QPageLayout layout_;
    int resolution_;
    int imageDpi_;
    QRectF asked_;
    std::int64_t maxBytes_;
    std::vector<Page> done_;
    QRectF part_;
    QImage page_;
    std::unique_ptr<Metrics> metrics_;
    std::unique_ptr<Painting> painting_;
};
