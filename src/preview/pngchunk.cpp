/*
 * Builds each chunk in place at the end of the caller's array and checksums the bytes just
 * appended there.
 */
#include "preview/pngchunk.h"

#include <zlib.h>

namespace PngChunk {

void appendBigEndian(QByteArray& out, std::uint32_t value) {
    out.append(static_cast<char>(value >> 24));
    out.append(static_cast<char>(value >> 16));
    out.append(static_cast<char>(value >> 8));
    out.append(static_cast<char>(value));
}

void append(QByteArray& out, const char* type, const char* data, std::size_t size) {
    appendBigEndian(out, static_cast<std::uint32_t>(size));
    // Taken after the length field, which the CRC must leave out.
    const qsizetype start = out.size();
    out.append(type, 4);
    if (size > 0) {
        out.append(data, static_cast<qsizetype>(size));
    }
    // With no data, this covers just the four type bytes.
    const uLong crc = ::crc32(0L, reinterpret_cast<const Bytef*>(out.constData() + start),
                              static_cast<uInt>(out.size() - start));
    appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

}  // namespace PngChunk
