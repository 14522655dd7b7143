#pragma once

#include "format/result.h"
#include "imaging/greyimage.h"
#include "imaging/importerror.h"

#include <QByteArray>
#include <QSize>
#include <QString>

/// A picture file to import: its bytes, read once, and what the image reader says of it. The
/// decoding itself waits until the size of the text graphic is known, so that a vector image
/// is drawn at that size and a raster image is scaled once, in the decoder where it can.
class ImageSource {
public:
    /// The most that decoding one image may take; Qt's image reader refuses more.
    static constexpr int kAllocationLimitMiB = 256;
    /// Files larger than this are not read.
    static constexpr qint64 kMaxFileBytes = qint64{256} << 20;

    /// Reads `path` and asks the image readers for its format and size.
    static Result<ImageSource, ImportError> open(const QString& path);
    /// The same for bytes already in memory.
    static Result<ImageSource, ImportError> fromBytes(QByteArray bytes);

    /// The image's size as it is shown (after any rotation its metadata asks for).
    QSize size() const { return size_; }
    /// The reader's format name, e.g. "png", "jpeg", "svg".
    const QByteArray& format() const { return format_; }
    bool isVector() const;
    /// The decoded image's size in bytes, four per pixel.
    qint64 decodedBytes() const;

    /// The grey levels at `target` (as shown), transparent parts as white paper: a vector image
    /// drawn at that size, a raster image decoded and scaled once.
    Result<GreyImage, ImportError> decode(QSize target) const;

private:
    QByteArray bytes_;
    QByteArray format_;
    QSize size_;
    bool turned_ = false;
};
