#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class PbmImage;

/// Lays a one-bit picture out as the bytes of a text graphic: a header record, then data records
/// in the layout that the kind tag gives.
///
/// RecordRows kinds ("dov", "arb", "kle", and capitals such as "STY") take one 16-byte record per
/// picture row, so they hold at most 128 dots to a row; FlowingRows kinds ("sty", "kif") stream
/// rows of rowBytes bytes, 16 to a record.
class TextGraphicWriter {
public:
    struct Options {
        /// The output file name's last three characters, compared as the viewer compares them.
        QString kind;
        /// Header byte 1. Empty: 16 for RecordRows, the picture's width in bytes for FlowingRows.
        std::optional<int> rowBytes;
        /// Header byte 3: exactly 'H' shows the picture upright, any other byte turned a quarter
        /// turn anticlockwise.
        std::uint8_t orientation = 'H';
        /// For a turned file: store the picture turned clockwise first, so that it stands upright
        /// on screen once the viewer has turned it back.
        bool uprightOnScreen = false;
        /// At most eight characters of the Windows-1252 code page; padded with blanks.
        QString title;
        /// Three bytes of two packed decimal digits each.
        std::array<std::uint8_t, 3> stamp{};
    };

    /// The file's bytes, or an empty array and why not (one German sentence).
    struct Result {
        QByteArray bytes;
        QString error;
        bool ok() const { return error.isEmpty(); }
    };

    static constexpr int kRecordRowDots = 128;

    static Result build(const PbmImage& picture, const Options& options);

    /// "22.12.26" (a trailing full stop is allowed) as the packed bytes 0x22 0x12 0x26; empty
    /// unless the text is three groups of two decimal digits.
    static std::optional<std::array<std::uint8_t, 3>> parseStamp(const QString& text);
    /// Today's date as a stamp "TT.MM.JJ".
    static std::array<std::uint8_t, 3> todayStamp();

    /// The title's eight header bytes, or an error sentence in `error`.
    static std::optional<std::array<std::uint8_t, 8>> encodeTitle(const QString& title,
                                                                  QString* error);
    /// The byte of a character in Windows-1252; empty where the code page has none.
    static std::optional<std::uint8_t> encodeCharacter(QChar character);
    /// True for the five kinds the viewer lists ("dov", "arb", "sty", "kle", "kif"), any case.
    static bool isKnownKind(const QString& kind);
};
