#pragma once

#include "format/fileerror.h"
#include "format/result.h"

#include <QByteArray>

#include <cstdint>

/// A small input file read whole, as the converters take their pictures: opened without
/// blocking (a FIFO is refused, not waited on), only a regular file, and never more than a
/// limit, whether the file says so before it is read or grows while it is.
namespace WholeFile {

/// Why a file was not read.
struct Problem {
    enum class Kind {
        /// It cannot be opened or read, or is no regular file: `file` says why.
        File,
        /// It holds more than the limit; `beforeReading` where its size said so.
        TooLarge,
    };
    Kind kind = Kind::File;
    FileError file;
    bool beforeReading = true;
};

Result<QByteArray, Problem> read(const QByteArray& nativePath, std::int64_t limit);

}  // namespace WholeFile
