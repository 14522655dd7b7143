/*
 * Fills zeroed byte arrays at fixed offsets, so a test names just the bytes it cares about.
 */
#include "support/graphicbytes.h"

QByteArray GraphicBytes::header(std::uint8_t rowBytes, char orientation, const QByteArray& title,
                                std::uint8_t stamp1, std::uint8_t stamp2, std::uint8_t stamp3) {
    QByteArray bytes(16, '\0');
    bytes[0] = static_cast<char>(rowBytes);
    bytes[2] = orientation;
    // The final true also cuts a longer title to 8 bytes, so the loop reads inside padded and
    // stays clear of the stamps.
    const QByteArray padded = title.leftJustified(8, ' ', true);
    for (int i = 0; i < 8; ++i) {
        bytes[4 + i] = padded[i];
    }
    bytes[13] = static_cast<char>(stamp1);
    bytes[14] = static_cast<char>(stamp2);
    bytes[15] = static_cast<char>(stamp3);
    return bytes;
}

QByteArray GraphicBytes::data(std::int64_t count,
                              std::initializer_list<std::pair<std::int64_t, std::uint8_t>> inked) {
    QByteArray bytes(count, '\0');
    for (const auto& [position, value] : inked) {
        // A position must lie below count; a repeated one keeps its last value.
        bytes[static_cast<qsizetype>(position)] = static_cast<char>(value);
    }
    return bytes;
}
