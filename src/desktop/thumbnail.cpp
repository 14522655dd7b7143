#include "desktop/thumbnail.h"

#include "desktop/designfont.h"
#include "desktop/imagepicturesurface.h"
#include "format/filelisting.h"
#include "format/opentarget.h"
#include "format/safefile.h"
#include "preview/preview.h"
#include "preview/windowmeasures.h"

#include <QBuffer>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>

namespace {

/// The header's surface, which a thumbnail does not show: its text is neither laid out nor
/// drawn, and no font is looked up for it.
class UnseenSurface : public PictureSurface {
public:
    Extent extent() const override { return WindowMeasures::kBild1; }
    void Cls() override {}
    void PSet(std::int64_t, std::int64_t) override {}
    void Print(const QString&, LineEnd) override {}
};

// How much darker than its share of ink a pixel of a smaller copy is drawn: a picture of thin
// lines would otherwise fade to nearly white.
constexpr double kDarkening = 3.0;

// The largest size within size × size of the sides' ratio, each side rounded to the nearest
// pixel (QSize::scaled cuts off, which makes 233 × 225 at 16 a square).
QSize fitted(QSize drawing, int size) {
    const double scale = std::min(static_cast<double>(size) / drawing.width(),
                                  static_cast<double>(size) / drawing.height());
    auto side = [&](int length) {
        return std::clamp(static_cast<int>(std::lround(length * scale)), 1, size);
    };
    return {side(drawing.width()), side(drawing.height())};
}

// Each pixel of the copy covers a rectangle of the drawing: made smaller, it is the darker the
// more ink that rectangle holds, and white only where it holds none; made larger, it takes the
// drawing's pixel under its centre, so dots stay sharp squares.
QImage scaledToFit(const QImage& drawing, int size) {
    const QSize target = fitted(drawing.size(), size);
    const int width = drawing.width();
    const int height = drawing.height();
    std::vector<bool> ink(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(drawing.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            ink[static_cast<std::size_t>(y) * width + x] = qGray(line[x]) < 128;
        }
    }
    auto inked = [&](int x, int y) { return ink[static_cast<std::size_t>(y) * width + x]; };

    QImage copy(target, QImage::Format_Grayscale8);
    const double stepX = static_cast<double>(width) / target.width();
    const double stepY = static_cast<double>(height) / target.height();
    const bool smaller = stepX > 1.0 || stepY > 1.0;
    for (int cy = 0; cy < target.height(); ++cy) {
        uchar* line = copy.scanLine(cy);
        const double top = cy * stepY;
        const double bottom = std::min<double>(height, (cy + 1) * stepY);
        for (int cx = 0; cx < target.width(); ++cx) {
            const double left = cx * stepX;
            const double right = std::min<double>(width, (cx + 1) * stepX);
            if (!smaller) {
                const int x = std::min(width - 1, static_cast<int>((cx + 0.5) * stepX));
                const int y = std::min(height - 1, static_cast<int>((cy + 0.5) * stepY));
                line[cx] = inked(x, y) ? 0 : 255;
                continue;
            }
            double covered = 0.0;
            for (int y = static_cast<int>(top); y < bottom; ++y) {
                const double h = std::min<double>(bottom, y + 1) - std::max<double>(top, y);
                for (int x = static_cast<int>(left); x < right; ++x) {
                    if (inked(x, y)) {
                        covered += h * (std::min<double>(right, x + 1) - std::max<double>(left, x));
                    }
                }
            }
            const double share = std::min(1.0, kDarkening * covered / (stepX * stepY));
            line[cx] = covered > 0.0
                           ? static_cast<uchar>(std::min(254L, std::lround(255.0 * (1.0 - share))))
                           : 255;
        }
    }
    return copy;
}

FileError writeError(int errnoValue) {
    return FileError::fromErrno(FileError::Kind::WriteFailed, errnoValue);
}

}  // namespace

namespace Thumbnail {

Result<QImage, FileError> draw(const QByteArray& nativePath, int size) {
    const QByteArray path = OpenTarget::absolute(nativePath, FileListing::currentFolder());
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash == 0 ? QByteArray("/") : path.left(slash);
    const QByteArray name = path.mid(slash + 1);

    // The picture's surface draws dots only; the window's font stays unread.
    ImagePictureSurface ausgabe(WindowMeasures::pixels(WindowMeasures::kAusgabe), 1.0, QFont(),
                                Qt::white, Qt::black);
    UnseenSurface bild1;
    const PreviewResult result = Preview::run(
        {QFile::decodeName(folder), QFile::decodeName(name), folder, name}, 0, ausgabe, bild1);
    if (result.problem && result.problem->kind == PreviewProblem::Kind::File) {
        return result.problem->file;
    }
    return scaledToFit(ausgabe.image(), size);
}

Result<void, FileError> writePng(const QImage& image, const QByteArray& nativePath) {
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) {
            return writeError(ENOMEM);
        }
    }
    // Something other than a file there is named as what it is; O_NONBLOCK still keeps a FIFO
    // that appears meanwhile from waiting for a reader.
    if (struct stat existing{};
        ::stat(nativePath.constData(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        return S_ISDIR(existing.st_mode) ? writeError(EISDIR)
                                         : FileError::notRegular(existing.st_mode);
    }
    const int fd = ::open(nativePath.constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) {
        return writeError(errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return writeError(error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return FileError::notRegular(info.st_mode);
    }
    int error = SafeFile::writeAll(fd, png) ? 0 : errno;
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(nativePath.constData());
        return writeError(error);
    }
    return {};
}

}  // namespace Thumbnail
