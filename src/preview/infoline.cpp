#include "preview/infoline.h"

#include "format/headerrecord.h"
#include "preview/picturesurface.h"

namespace {

// A packed digit shows as the character 48 + nibble, so nibbles above 9 give ":" to "?".
QString nibbleCharacter(int nibble) {
    return QString(QChar(48 + nibble));
}

// Bytes 0 to 31 are control characters, which fonts have no glyph for: drawn, they become
// boxes. The short or empty header of a short file is all zeros, so they are common; they show
// as the blanks they stand for.
QString withBlanksForControls(QString text) {
    for (QChar& character : text) {
        if (character.unicode() < 32) {
            character = QLatin1Char(' ');
        }
    }
    return text;
}

}  // namespace

QStringList InfoLine::items(const HeaderRecord& header) {
    QStringList items = {withBlanksForControls(header.orientationText()), QStringLiteral(" "),
                         withBlanksForControls(header.titleText()), QStringLiteral("   ")};
    for (const std::uint8_t value : header.stamp) {
        items << nibbleCharacter(value / 16) << nibbleCharacter(value % 16) << QStringLiteral(".");
    }
    return items;
}

void InfoLine::draw(PictureSurface& surface, const HeaderRecord& header) {
    surface.Cls();
    for (const QString& item : items(header)) {
        surface.Print(item, PictureSurface::LineEnd::Stay);
    }
    surface.Print();
}
