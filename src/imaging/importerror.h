#pragma once

#include "format/fileerror.h"

#include <QSize>
#include <QString>

#include <cstdint>

/// Why a picture could not be imported, as a value; the German sentence is made where it is
/// shown (ImportMessages).
struct ImportError {
    enum class Kind {
        /// The source could not be opened or read (`file` says why).
        Unreadable,
        /// No image reader knows the file's content.
        UnknownFormat,
        /// A reader knows the format but the data is damaged or cut short.
        Corrupt,
        /// The image has no dots (0 × 0 or a side of 0).
        Empty,
        /// Decoding would need more memory than the stated limit (`size`, `limitMiB`).
        TooLarge,
        /// The width asked for does not fit the kind (`width`, `maxWidth`).
        WidthOutOfRange,
        /// The text graphic could not be written (`file` says why).
        WriteFailed,
        /// No free name was left for the new file.
        NoFreeName,
    };

    Kind kind = Kind::Unreadable;
    FileError file;
    /// The file written where that failed, or the last name tried.
    QString path;
    /// The image's size where it is known.
    QSize size;
    int limitMiB = 0;
    int width = 0;
    int maxWidth = 0;
};
