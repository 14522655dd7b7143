#include "fuzz/filemodel.h"

#include "format/windows1252.h"
#include "fuzz/fuzzcheck.h"

#include <string>

std::uint8_t FileModel::byteOf(std::int64_t recordNo, int index) const {
    // Checked before multiplying: the record numbers come from the input and may be huge.
    if (recordNo < 1 || recordNo > wholeRecords() + 1) {
        return 0;
    }
    const std::int64_t at = (recordNo - 1) * GraphicRecord::kSize + index;
    return at < size() ? data_[at] : 0;
}

QString FileModel::infoLine() const {
    // Control characters (bytes 0 to 31) of the orientation and the title show as blanks.
    auto shown = [](std::uint8_t byte) { return byte < 32 ? QChar(u' ') : character(byte); };
    QString line;
    line += shown(byteOf(1, 2));
    line += QLatin1Char(' ');
    for (int i = 4; i < 12; ++i) {
        line += shown(byteOf(1, i));
    }
    line += QStringLiteral("   ");
    for (int i = 13; i < 16; ++i) {
        const int value = byteOf(1, i);
        line += QChar(48 + value / 16);
        line += QChar(48 + value % 16);
        line += QLatin1Char('.');
    }
    return line;
}

QChar FileModel::character(std::uint8_t byte) {
    if (byte < 0x80 || byte > 0x9F) {
        return QChar(byte);
    }
    // The five bytes the code page leaves open keep their value; the others are letters and
    // signs from U+0152 upwards.
    const char16_t decoded = Windows1252::toUnicode(byte);
    const bool open = byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
    FUZZ_CHECK(open ? decoded == byte : decoded >= 0x152,
               "Windows-1252 byte " + std::to_string(byte) + " gave " + std::to_string(decoded));
    return QChar(decoded);
}
