/*
 * Derives row layout and kind from a path's ending.
 */
#include "format/kindtag.h"

#include <utility>

KindTag::KindTag(QString text) : text_(std::move(text)) {}

KindTag KindTag::fromPath(const QString& path) {
    // A path shorter than three characters is kept whole.
    return KindTag(path.right(3));
}

RowLayout KindTag::layout() const {
    if (text_ == u"sty" || text_ == u"kif") {
        return RowLayout::FlowingRows;
    }
    return RowLayout::RecordRows;
}

bool KindTag::isKle() const {
    return text_ == u"kle";
}
