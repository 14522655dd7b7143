/*
 * Builds the bytes of a text graphic from a one-bit picture and the caller's options. The work
 * runs in build: it checks kind, orientation, title and row width in turn and stops at the first
 * problem, before a byte is laid out, so a failed result carries a message and no bytes. Then come
 * the header record, the packed rows and the filling of the last record. Nothing is kept between
 * calls; the stamp helpers only prepare a value that the caller puts into the options.
 */
#include "textgraphicwriter.h"

#include "format/graphicrecord.h"
#include "format/kindtag.h"
#include "format/windows1252.h"
#include "messages/toolmessages.h"
#include "pbmimage.h"

#include <QDate>

#include <algorithm>

namespace {

TextGraphicWriter::Result failure(const QString& text) {
    return {QByteArray(), text};
}

// Tens go into the high four bits, units into the low four: 26 becomes 2 * 16 + 6 = 0x26. Holds
// for 0 to 99 only.
std::uint8_t packedDigits(int value) {
    return static_cast<std::uint8_t>((value / 10) * 16 + value % 10);
}

}  // namespace

// Case is ignored only here; build hands the kind to KindTag as written, because "sty" and "STY"
// have different layouts.
bool TextGraphicWriter::isKnownKind(const QString& kind) {
    const QString lower = kind.toLower();
    const auto& known = KindTag::kListedExtensions;
    return std::any_of(known.begin(), known.end(), [&lower](const char* extension) {
        return lower == QLatin1String(extension);
    });
}

// Searches the code page backwards, byte by byte, so the lowest matching byte wins.
std::optional<std::uint8_t> TextGraphicWriter::encodeCharacter(QChar character) {
    for (int byte = 0; byte < 256; ++byte) {
        if (Windows1252::toUnicode(static_cast<std::uint8_t>(byte)) == character.unicode()) {
            return static_cast<std::uint8_t>(byte);
        }
    }
    return std::nullopt;
}

// `error` is written only on failure and must not be null then. An empty title gives eight blanks.
std::optional<std::array<std::uint8_t, 8>> TextGraphicWriter::encodeTitle(const QString& title,
                                                                          QString* error) {
    if (title.size() > 8) {
        *error = ToolMessages::titleTooLong(title);
        return std::nullopt;
    }
    std::array<std::uint8_t, 8> bytes;
    bytes.fill(' ');
    for (qsizetype i = 0; i < title.size(); ++i) {
        const auto byte = encodeCharacter(title[i]);
        if (!byte) {
            *error = ToolMessages::titleLetterNotInCodePage(title[i], title);
            return std::nullopt;
        }
        bytes[static_cast<std::size_t>(i)] = *byte;
    }
    return bytes;
}

std::optional<std::array<std::uint8_t, 3>> TextGraphicWriter::parseStamp(const QString& text) {
    QString rest = text;
    // Without this, "22.12.26." would split into four groups, the last one empty, and be refused.
    if (rest.endsWith(QLatin1Char('.'))) {
        rest.chop(1);
    }
    const QStringList groups = rest.split(QLatin1Char('.'));
    if (groups.size() != 3) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 3> stamp{};
    for (int i = 0; i < 3; ++i) {
        const QString& group = groups[i];
        // isDigit also accepts digits of other scripts; the comparison with '9' leaves only 0 to
        // 9. The calendar is not consulted.
        if (group.size() != 2 || !group[0].isDigit() || !group[1].isDigit() ||
            group[0].unicode() > '9' || group[1].unicode() > '9') {
            return std::nullopt;
        }
        stamp[static_cast<std::size_t>(i)] = packedDigits(group.toInt());
    }
    return stamp;
}

std::array<std::uint8_t, 3> TextGraphicWriter::todayStamp() {
    const QDate today = QDate::currentDate();
    return {packedDigits(today.day()), packedDigits(today.month()),
            packedDigits(today.year() % 100)};
}

TextGraphicWriter::Result TextGraphicWriter::build(const PbmImage& source, const Options& options) {
    if (!isKnownKind(options.kind)) {
        return failure(ToolMessages::unknownKind(options.kind));
    }
    // With 'H' the viewer does not turn the picture back, so one stored turned would appear lying
    // on its side.
    if (options.uprightOnScreen && options.orientation == 'H') {
        return failure(ToolMessages::uprightNeedsTurned());
    }
    QString titleError;
    const auto title = encodeTitle(options.title, &titleError);
    if (!title) {
        return failure(titleError);
    }

    // From here on the width is that of the stored picture: a 300 × 100 source, turned, is 100
    // dots wide.
    const PbmImage picture = options.uprightOnScreen ? source.rotatedClockwise() : source;
    const QString turnedNote = options.uprightOnScreen ? ToolMessages::turnedNote() : QString();
    const RowLayout layout = KindTag(options.kind).layout();
    // Rounded up to whole bytes: 17 dots need 3.
    const int widthBytes = (picture.width() + 7) / 8;

    int rowBytes = 0;
    if (layout == RowLayout::RecordRows) {
        if (picture.width() > kRecordRowDots) {
            return failure(ToolMessages::tooWideForRecords(picture.width(), turnedNote,
                                                           options.kind, kRecordRowDots));
        }
        rowBytes = options.rowBytes.value_or(GraphicRecord::kSize);
    } else {
        // The row length has to fit the single header byte, which allows 2040 dots.
        if (widthBytes > 255) {
            return failure(ToolMessages::tooWideForRow(picture.width(), turnedNote));
        }
        rowBytes = options.rowBytes.value_or(widthBytes);
        if (rowBytes < widthBytes) {
            return failure(ToolMessages::rowBytesTooFew(widthBytes, turnedNote, rowBytes));
        }
    }
    // 0 would leave the viewer unable to estimate the rows (and, flowing, never end a row).
    if (rowBytes < 1 || rowBytes > 255) {
        return failure(ToolMessages::rowBytesOutOfRange(rowBytes));
    }

    // Indexes count from 0, so header byte 1 is bytes[0]. The title fills 4 to 11, the stamp 13 to
    // 15; 1, 3 and 12 stay zero.
    QByteArray bytes(GraphicRecord::kSize, '\0');
    bytes[0] = static_cast<char>(rowBytes);
    bytes[2] = static_cast<char>(options.orientation);
    std::copy(title->begin(), title->end(), bytes.begin() + 4);
    std::copy(options.stamp.begin(), options.stamp.end(), bytes.begin() + 13);

    // For RecordRows a chosen rowBytes changes the header only; each row still takes one full
    // record.
    const int storedRowBytes = layout == RowLayout::RecordRows ? GraphicRecord::kSize : rowBytes;
    QByteArray row(storedRowBytes, '\0');
    for (int y = 0; y < picture.height(); ++y) {
        // The loop below only sets bits, so dots of the previous row would otherwise remain.
        row.fill('\0');
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.dot(x, y)) {
                // The leftmost dot is the highest bit: x = 10 sets 0x20 in byte 1.
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            }
        }
        bytes += row;
    }
    // The viewer reads whole records; the last one is filled up with clear dots.
    const qsizetype remainder = bytes.size() % GraphicRecord::kSize;
    // Ten flowing rows of 3 bytes after the header make 46 bytes; remainder 14, so 2 are added.
    if (remainder != 0) {
        bytes.append(GraphicRecord::kSize - remainder, '\0');
    }
    return {bytes, {}};
}
