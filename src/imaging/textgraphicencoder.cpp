/*
 * Builds the complete bytes in one zero-filled buffer: header first, then each row packed to bits
 * at a fixed stride. Whatever is not written stays 0, which serves as clear dots and as the
 * filling of the last record.
 */
#include "imaging/textgraphicencoder.h"

#include "format/graphicrecord.h"

#include <QDate>

#include <algorithm>

namespace {

std::uint8_t packedDigits(int value) {
    // Tens go in the high half, ones in the low: 31 becomes 0x31. Values must be 0 to 99.
    return static_cast<std::uint8_t>((value / 10) * 16 + value % 10);
}

}  // namespace

std::array<std::uint8_t, 3> TextGraphicEncoder::todayStamp() {
    const QDate today = QDate::currentDate();
    return {packedDigits(today.day()), packedDigits(today.month()),
            packedDigits(today.year() % 100)};
}

QByteArray TextGraphicEncoder::encode(const DotImage& dots, RowLayout layout,
                                      const Header& header) {
    const qsizetype stored =
        layout == RowLayout::RecordRows ? GraphicRecord::kSize : qsizetype{header.rowBytes};
    const qsizetype size = GraphicRecord::kSize + stored * dots.height;
    // Rounds up to whole records: 10 rows of 5 bytes make 66 bytes, padded to 80.
    const qsizetype padded =
        (size + GraphicRecord::kSize - 1) / GraphicRecord::kSize * GraphicRecord::kSize;
    QByteArray bytes(padded, '\0');
    bytes[0] = static_cast<char>(header.rowBytes);
    bytes[2] = static_cast<char>(header.orientation);
    std::copy(header.title.begin(), header.title.end(), bytes.begin() + 4);
    std::copy(header.stamp.begin(), header.stamp.end(), bytes.begin() + 13);
    char* out = bytes.data() + GraphicRecord::kSize;
    const int wholeBytes = dots.width / 8;
    for (int y = 0; y < dots.height; ++y) {
        const std::uint8_t* row = dots.dots.data() + dots.index(0, y);
        // Eight dots at a time into their byte, the first the most significant bit.
        for (int b = 0; b < wholeBytes; ++b) {
            const std::uint8_t* d = row + 8 * b;
            // Dots must be exactly 0 or 1 here; a larger value would spill into its neighbours'
            // bits.
            out[b] = static_cast<char>(d[0] << 7 | d[1] << 6 | d[2] << 5 | d[3] << 4 | d[4] << 3 |
                                       d[5] << 2 | d[6] << 1 | d[7]);
        }
        for (int x = 8 * wholeBytes; x < dots.width; ++x) {
            if (row[x] != 0) {
                // The one to seven dots left over: at width 10, dot 9 sets 0x40 in byte 1.
                out[x / 8] = static_cast<char>(out[x / 8] | (0x80 >> (x % 8)));
            }
        }
        out += stored;
    }
    return bytes;
}
