#pragma once

#include <QByteArray>

#include <cstdint>
#include <initializer_list>

/// Builds the bytes of a text-graphic file for a test: a header, then data bytes.
class GraphicBytes {
public:
    /// A 16-byte header with the given fields (title padded with blanks to 8 characters).
    static QByteArray header(std::uint8_t rowBytes, char orientation = 'H',
                             const QByteArray& title = "TITEL", std::uint8_t stamp1 = 0x12,
                             std::uint8_t stamp2 = 0x07, std::uint8_t stamp3 = 0x98);

    /// `count` data bytes, all zero except the given ones at 0-based data positions.
    static QByteArray data(std::int64_t count,
                           std::initializer_list<std::pair<std::int64_t, std::uint8_t>> inked);

    /// A record-row picture: a frame 128 dots wide and `rows` high, a little ink inside, in
    /// another column on each row, so that every row of a print shows where it belongs.
    static QByteArray frame(int rows);
    /// A flowing picture 8 × `rowBytes` dots wide and `rows` high, every fifth byte inked and
    /// the last dot too.
    static QByteArray flowing(int rowBytes, int rows);
};
