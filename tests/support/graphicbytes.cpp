/*
 * Assembles picture files in memory: a 16-byte header, and data bytes that are either placed one
 * by one or filled with a fixed pattern. The two whole pictures start from the header with its
 * default title and stamps.
 */
#include "support/graphicbytes.h"

QByteArray GraphicBytes::header(std::uint8_t rowBytes, char orientation, const QByteArray& title,
                                std::uint8_t stamp1, std::uint8_t stamp2, std::uint8_t stamp3) {
    QByteArray bytes(16, '\0');
    bytes[0] = static_cast<char>(rowBytes);
    bytes[2] = orientation;
    // The last argument also cuts longer titles, so there are exactly 8 bytes to copy.
    const QByteArray padded = title.leftJustified(8, ' ', true);
    for (int i = 0; i < 8; ++i) {
        bytes[4 + i] = padded[i];
    }
    bytes[13] = static_cast<char>(stamp1);
    bytes[14] = static_cast<char>(stamp2);
    bytes[15] = static_cast<char>(stamp3);
    return bytes;
}

// Positions must be below `count`; a repeated one keeps its last value.
QByteArray GraphicBytes::data(std::int64_t count,
                              std::initializer_list<std::pair<std::int64_t, std::uint8_t>> inked) {
    QByteArray bytes(count, '\0');
    for (const auto& [position, value] : inked) {
        bytes[static_cast<qsizetype>(position)] = static_cast<char>(value);
    }
    return bytes;
}

QByteArray GraphicBytes::frame(int rows) {
    QByteArray bytes = header(16);
    for (int r = 0; r < rows; ++r) {
        QByteArray record(16, '\0');
        if (r == 0 || r == rows - 1) {
            record.fill('\xFF');
        } else {
            record[0] = '\x80';
            record[15] = '\x01';
            // Or-ing keeps the side lines where the ink shares their byte: row 16 gives 0x80 |
            // 0x18 = 0x98.
            record[r % 16] = static_cast<char>(record[r % 16] | 0x18);
        }
        bytes += record;
    }
    return bytes;
}

// `rowBytes` has to be 1 to 255 to survive the cast, and `rows` at least 1, since the last byte is
// written.
QByteArray GraphicBytes::flowing(int rowBytes, int rows) {
    QByteArray bytes = header(static_cast<std::uint8_t>(rowBytes));
    QByteArray data(static_cast<qsizetype>(rowBytes) * rows, '\0');
    for (qsizetype i = 0; i < data.size(); i += 5) {
        data[i] = '\xA5';
    }
    data.back() = '\x01';
    return bytes + data;
}
