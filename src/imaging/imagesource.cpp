#include "imaging/imagesource.h"

#include "format/wholefile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

ImportError errorOf(ImportError::Kind kind, QSize size = {}) {
    ImportError error;
    error.kind = kind;
    error.size = size;
    error.limitMiB = ImageSource::kAllocationLimitMiB;
    return error;
}

/// A reader over `bytes` that decides the format from the content alone, under the limit.
void prepare(QImageReader& reader) {
    QImageReader::setAllocationLimit(ImageSource::kAllocationLimitMiB);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // Where a reader scales itself (JPEG), the smooth way.
    reader.setQuality(100);
}

bool exceedsLimit(QSize size) {
    const qint64 bytes = qint64{size.width()} * size.height() * 4;
    return bytes > (qint64{ImageSource::kAllocationLimitMiB} << 20);
}

/// Grey levels of an image composited on white: 0.299 R + 0.587 G + 0.114 B.
GreyImage greyOf(const QImage& image) {
    GreyImage grey;
    grey.width = image.width();
    grey.height = image.height();
    grey.levels.resize(static_cast<std::size_t>(grey.width) *
                       static_cast<std::size_t>(grey.height));
    const QImage premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied
                                     ? image
                                     : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < grey.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
        std::uint8_t* out = grey.levels.data() + grey.index(0, y);
        for (int x = 0; x < grey.width; ++x) {
            const QRgb pixel = line[x];
            // Premultiplied: what lies under a transparent part is paper, 255 × (1 − alpha).
            const int paper = 255 - qAlpha(pixel);
            const int r = qRed(pixel) + paper;
            const int g = qGreen(pixel) + paper;
            const int b = qBlue(pixel) + paper;
            out[x] = static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
        }
    }
    return grey;
}

/// Some readers hand back what they got of a file that ends too early, the missing part grey
/// or blank; their formats say where a whole file ends, and that is checked here.
bool endsEarly(const QByteArray& format, const QByteArray& bytes) {
    if (format == "jpeg") {
        // The entropy-coded data never holds FF D9, so the last scan must be followed by it.
        const qsizetype scan = bytes.lastIndexOf(QByteArrayView("\xFF\xDA", 2));
        return scan < 0 || bytes.indexOf(QByteArrayView("\xFF\xD9", 2), scan) < 0;
    }
    if (format == "gif") {
        // The trailer byte closes every GIF.
        return bytes.isEmpty() || bytes.back() != 0x3B;
    }
    if (format == "bmp" && bytes.size() >= 6) {
        // The file header's own size.
        const auto byte = [&bytes](int i) { return quint32(static_cast<quint8>(bytes[i])); };
        const quint32 size = byte(2) | byte(3) << 8 | byte(4) << 16 | byte(5) << 24;
        return size > quint32(bytes.size());
    }
    return false;
}

}  // namespace

Result<ImageSource, ImportError> ImageSource::open(const QString& path) {
    auto read = WholeFile::read(QFile::encodeName(path), kMaxFileBytes);
    if (!read) {
        if (read.error().kind == WholeFile::Problem::Kind::TooLarge) {
            return errorOf(ImportError::Kind::TooLarge);
        }
        ImportError error = errorOf(ImportError::Kind::Unreadable);
        error.file = read.error().file;
        return error;
    }
    QByteArray bytes = std::move(read).value();
    return fromBytes(std::move(bytes));
}

Result<ImageSource, ImportError> ImageSource::fromBytes(QByteArray bytes) {
    ImageSource source;
    source.bytes_ = std::move(bytes);
    QBuffer buffer(&source.bytes_);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    prepare(reader);
    if (source.bytes_.isEmpty() || !reader.canRead()) {
        return errorOf(ImportError::Kind::UnknownFormat);
    }
    source.format_ = reader.format();
    if (endsEarly(source.format_, source.bytes_)) {
        return errorOf(ImportError::Kind::Corrupt);
    }
    QSize size = reader.size();
    if (!size.isValid() && !source.isVector()) {
        // A reader that cannot tell the size beforehand: the image is decoded once to learn it.
        const QImage image = reader.read();
        if (image.isNull()) {
            return errorOf(ImportError::Kind::Corrupt);
        }
        size = image.size();
        source.size_ = size;
        return source;
    }
    if (size.isEmpty()) {
        return errorOf(ImportError::Kind::Empty, size.expandedTo(QSize(0, 0)));
    }
    source.turned_ = (reader.transformation() & QImageIOHandler::TransformationRotate90) != 0;
    source.size_ = source.turned_ ? size.transposed() : size;
    if (!source.isVector() && exceedsLimit(size)) {
        return errorOf(ImportError::Kind::TooLarge, source.size_);
    }
    return source;
}

bool ImageSource::isVector() const {
    return format_ == "svg" || format_ == "svgz";
}

qint64 ImageSource::decodedBytes() const {
    return qint64{size_.width()} * size_.height() * 4;
}

Result<GreyImage, ImportError> ImageSource::decode(QSize target) const {
    if (target.isEmpty()) {
        return errorOf(ImportError::Kind::Empty, target);
    }
    if (exceedsLimit(target)) {
        return errorOf(ImportError::Kind::TooLarge, target);
    }
    QByteArray bytes = bytes_;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    prepare(reader);
    // The reader's own scaling happens before its rotation.
    reader.setScaledSize(turned_ ? target.transposed() : target);
    QImage image = reader.read();
    if (image.isNull()) {
        return errorOf(reader.error() == QImageReader::InvalidDataError &&
                               exceedsLimit(turned_ ? size_.transposed() : size_)
                           ? ImportError::Kind::TooLarge
                           : ImportError::Kind::Corrupt,
                       size_);
    }
    if (image.size() != target) {
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return greyOf(image);
}
