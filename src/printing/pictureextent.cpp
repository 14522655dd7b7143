#include "printing/pictureextent.h"

#include "format/graphicrecord.h"
#include "format/inksearch.h"

namespace {

constexpr std::int64_t kDotsPerByte = 8;

}  // namespace

PictureExtent PictureExtent::fromLastInkedByte(std::int64_t lastInkedByte, RowLayout layout,
                                               int rowBytes) {
    PictureExtent extent;
    const std::int64_t rowLength =
        layout == RowLayout::RecordRows ? GraphicRecord::kSize : std::int64_t{rowBytes};
    // A picture without ink prints nothing that a page could cut off.
    if (lastInkedByte < 0) {
        return extent;
    }
    extent.rows_ = rowLength > 0 ? lastInkedByte / rowLength + 1 : 1;
    extent.columns_ = rowLength > 0 ? kDotsPerByte * rowLength + 1 : 0;
    return extent;
}

std::optional<PictureExtent> PictureExtent::measure(TextGraphicFile& file, RowLayout layout,
                                                    int rowBytes, const Progress& progress) {
    // Only the last nonzero data byte counts, so it is looked for from the end: a picture that
    // ends in ink costs one small read, holes are skipped. A file that changes under the scan,
    // or a read that fails, is walked instead, reporting from the start again; the walk reports
    // what went wrong.
    InkSearch::Walk search;
    search.progressInterval = kProgressRecords;
    search.walkReportsAfresh = true;
    const InkSearch::Outcome ink = InkSearch::lastInk(file, progress, search);
    if (ink.cancelled) {
        return std::nullopt;
    }
    return fromLastInkedByte(ink.lastOffset < 0 ? -1 : ink.lastOffset - GraphicRecord::kSize,
                             layout, rowBytes);
}
