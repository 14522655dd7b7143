/*
 * Turns a typed text or a file name into the eight title bytes. Characters are taken as whole code
 * points, so one outside the 16-bit range uses one place, not two.
 */
#include "imaging/importtitle.h"

#include "format/windows1252.h"

#include <QFileInfo>

bool ImportTitle::encode(char32_t character, std::uint8_t* byte) {
    if (character < 0x20 || character == 0x7F || character > 0xFFFF) {
        return false;
    }
    // Searches the code page backwards, byte by byte: "€" (U+20AC) is found at 0x80. `byte` is
    // written only on success.
    for (int candidate = 0x20; candidate < 256; ++candidate) {
        const char16_t unicode = Windows1252::toUnicode(static_cast<std::uint8_t>(candidate));
        // The five bytes the code page leaves undefined decode to control characters.
        if (unicode == character && !(unicode >= 0x80 && unicode < 0xA0)) {
            *byte = static_cast<std::uint8_t>(candidate);
            return true;
        }
    }
    return false;
}

ImportTitle ImportTitle::fromText(const QString& text) {
    ImportTitle title;
    title.bytes_.fill(' ');
    const QList<uint> characters = text.toUcs4();
    std::size_t count = 0;
    for (const uint code : characters) {
        const auto character = static_cast<char32_t>(code);
        // Reached only with a ninth character; exactly eight leave `cut_` false.
        if (count == title.bytes_.size()) {
            title.cut_ = true;
            break;
        }
        // Stays "_" when encode() fails, since that leaves the byte untouched.
        std::uint8_t byte = '_';
        if (!encode(character, &byte)) {
            const QString original = QString::fromUcs4(&character, 1);
            if (!title.replaced_.contains(original)) {
                title.replaced_ += original;
            }
        }
        title.bytes_[count++] = byte;
        title.text_ += QChar(Windows1252::toUnicode(byte));
    }
    return title;
}

ImportTitle ImportTitle::fromFileName(const QString& path) {
    return fromText(QFileInfo(path).completeBaseName());
}
