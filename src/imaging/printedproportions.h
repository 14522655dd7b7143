#pragma once

#include "format/rowlayout.h"

#include <QSize>
#include <QSizeF>

/// How many rows a picture of a given width takes so that a single sheet prints it in the
/// source's proportions.
///
/// The single sheet lays the grid out on E × (E + 2) units of the printable area, E being the
/// larger of 8 × (rowBytes + 1) and the rows the picture takes: a cell is the printable width
/// over E wide and the printable height over E + 2 tall, so on an upright page it is taller
/// than wide. The rows are chosen so that rows × cell height over columns × cell width is the
/// source's height over its width.
class PrintedProportions {
public:
    /// The header's rowBytes for a picture `width` dots wide: 16 for record rows, the row's
    /// bytes for flowing ones.
    static int rowBytes(RowLayout layout, int width);

    /// The rows for a source of `source` pixels shown `width` dots wide. With `keepAspect` the
    /// rows follow the sheet's cells on `printableArea`; without, one row per dot of the
    /// width's scale. At least 1.
    static long long rows(QSize source, int width, RowLayout layout, bool keepAspect,
                          QSizeF printableArea);

    /// E for a picture `width` dots wide and `rows` rows high, as the single sheet takes it.
    static long long pageExtent(RowLayout layout, int width, long long rows);
};
