#pragma once

#include "format/result.h"

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

#include <vector>

class QIODevice;
class QPageLayout;

/// Turns a PDF of two pages into one page that shows its first page several times (or of a few
/// pages, the first ones the parts of the page repeated): the first
/// page's content becomes a form (a PDF Form XObject, its content stream taken over as it is,
/// compressed bytes and resources unchanged) that the second page places at each offset, below
/// what the second page draws itself. So a page that repeats one large drawing holds it once.
/// The document's fonts, its information and everything else stay as the PDF writer left them.
class PdfFormPlacer {
public:
    /// Where the form goes, in points of the page's own coordinates (x to the right, y up).
    struct Placement {
        /// The offset of each copy from where the first page had it; (0, 0) places it there.
        std::vector<QPointF> offsets;
        /// The area every copy is clipped to, as the first page was to its own.
        QRectF clip;
        /// How many pages the repeated page was painted in (its parts, PdfPageJoin's): they
        /// are placed together, in order, each a form of its own.
        int formPages = 1;
    };

    /// The placement of copies `offsets` device pixels (x to the right, y down) from the
    /// first, on a page that QPdfWriter paints with `layout` at `resolution` dots per inch and
    /// clips to its printable area of `area` device pixels; empty where the writer's page is
    /// too large for its points to be the page's own (beyond 14,400 points).
    static std::optional<Placement> onPage(const std::vector<QPointF>& offsets,
                                           const QPageLayout& layout, int resolution, QSizeF area);

    /// The one-page PDF made of the two-page `pdf`, or why there is none (the PDF library's
    /// own words).
    static Result<QByteArray, QString> place(const QByteArray& pdf, const Placement& placement);
    /// The same from the file `path` into `out`, which is open for writing; nothing on success.
    static std::optional<QString> place(const QString& path, QIODevice& out,
                                        const Placement& placement);
};
