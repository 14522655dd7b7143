/*
 * Builds the pictures as a header followed by 16-byte data records.
 */
#include "support/windowpictures.h"

#include "support/graphicbytes.h"

namespace windowpictures {

QByteArray uprightFile() {
    return GraphicBytes::header(16, 'H') + GraphicBytes::data(16, {{0, 0x81}});
}

QByteArray turnedFile() {
    return GraphicBytes::header(16, 'V') + GraphicBytes::data(16, {{0, 0x81}});
}

QByteArray spreadFile() {
    QByteArray data(16 * 150, '\0');
    // Steps of 7 alternate even and odd records, so rows 0, 14 and on get 0x81, rows 7, 21 and on
    // 0xff.
    for (int record = 0; record < 150; record += 7) {
        for (int column = 0; column < 16; column += 3) {
            data[record * 16 + column] = static_cast<char>(record % 2 ? 0xff : 0x81);
        }
    }
    return GraphicBytes::header(16, 'H', "VERTEILT") + data;
}

// Division by 15 drops the remainder: 190 gives 12, 197 gives 13.
const std::set<Pixel> kUprightPixels = {{29, 12}, {29, 13}, {36, 12}, {36, 13}};
const std::set<Pixel> kTurnedPixels = {{29, 137}, {29, 130}};

}  // namespace windowpictures
