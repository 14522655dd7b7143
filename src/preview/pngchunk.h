#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

/// The pieces every PNG file is made of, shared by the thumbnail's grey PNG and the export's
/// two-colour one.
namespace PngChunk {

/// `value` as four bytes, most significant first, as PNG writes every number.
void appendBigEndian(QByteArray& out, std::uint32_t value);
/// A chunk of `type` (four letters) holding `size` bytes of `data`: length, type, data and the
/// CRC over type and data.
void append(QByteArray& out, const char* type, const char* data, std::size_t size);
inline void append(QByteArray& out, const char* type, const QByteArray& data) {
    append(out, type, data.constData(), static_cast<std::size_t>(data.size()));
}

}  // namespace PngChunk
