#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

/// Header texts and file names of text graphics are single-byte Windows-1252 characters.
namespace Windows1252 {

/// The Unicode character of one byte. The five bytes the code page leaves undefined
/// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same value, as
/// Windows itself converts them.
char16_t toUnicode(std::uint8_t byte);

QString decode(const std::uint8_t* bytes, std::size_t count);

}  // namespace Windows1252
