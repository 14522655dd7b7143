/*
 * Cuts the header fields out of a 16-byte record at fixed offsets and decodes its text as
 * Windows-1252.
 */
#include "format/headerrecord.h"

#include "format/windows1252.h"

#include <algorithm>

HeaderRecord HeaderRecord::fromRecord(const GraphicRecord& record) {
    HeaderRecord header;
    header.rowBytes = record.bytes[0];
    header.orientation = record.bytes[2];
    // Counted from 0, the title takes bytes 4 to 11.
    std::copy_n(record.bytes.begin() + 4, header.title.size(), header.title.begin());
    std::copy_n(record.bytes.begin() + 13, header.stamp.size(), header.stamp.begin());
    return header;
}

QString HeaderRecord::orientationText() const {
    return Windows1252::decode(&orientation, 1);
}

QString HeaderRecord::titleText() const {
    return Windows1252::decode(title.data(), title.size());
}
