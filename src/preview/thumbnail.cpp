#include "preview/thumbnail.h"

#include "format/filelisting.h"
#include "format/graphicrecord.h"
#include "format/opentarget.h"
#include "format/safefile.h"
#include "preview/dotgridsurface.h"
#include "preview/greypng.h"
#include "preview/preview.h"
#include "preview/unseensurface.h"
#include "preview/windowmeasures.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// How much darker than its share of ink a pixel of a smaller copy is drawn: a picture of thin
// lines would otherwise fade to nearly white.
constexpr double kDarkening = 3.0;
// The least share of ink a pixel with any ink is drawn with: a single dot in a large picture
// made small would otherwise be a white pixel's faint neighbour, and vanish.
constexpr double kLeastShare = 0.6;

/// Which pixels of a drawing hold ink, row by row.
struct InkGrid {
    int width = 0;
    int height = 0;
    // One byte a pixel: the scaling reads every pixel many times, and bytes read faster than
    // a vector of bits.
    std::vector<std::uint8_t> ink;

    bool inked(int x, int y) const { return ink[static_cast<std::size_t>(y) * width + x] != 0; }
};

/// The rectangle of `drawing` that holds ink, kMarginDots wider on every side (where the margin
/// reaches past the drawing, it is white all the same); empty where nothing is inked.
InkGrid inkedPart(const DotGridSurface& drawing) {
    int left = drawing.width();
    int right = -1;
    int top = drawing.height();
    int bottom = -1;
    auto isInk = [&](int x, int y) { return drawing.inked(x, y); };
    for (int y = 0; y < drawing.height(); ++y) {
        for (int x = 0; x < drawing.width(); ++x) {
            if (isInk(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    InkGrid grid;
    if (right < 0) {
        return grid;
    }
    constexpr int m = Thumbnail::kMarginDots;
    grid.width = right - left + 1 + 2 * m;
    grid.height = bottom - top + 1 + 2 * m;
    grid.ink.assign(static_cast<std::size_t>(grid.width) * grid.height, 0);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            grid.ink[static_cast<std::size_t>(y - top + m) * grid.width + (x - left + m)] =
                isInk(x, y) ? 1 : 0;
        }
    }
    return grid;
}

// The largest size within size × size of the sides' ratio, each side rounded to the nearest
// pixel (cutting off would make 233 × 225 at 16 a square).
Thumbnail::Image fitted(int width, int height, int size) {
    const double scale =
        std::min(static_cast<double>(size) / width, static_cast<double>(size) / height);
    auto side = [&](int length) {
        return std::clamp(static_cast<int>(std::lround(length * scale)), 1, size);
    };
    Thumbnail::Image image;
    image.width = side(width);
    image.height = side(height);
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 255);
    return image;
}

// Each pixel of the copy covers a rectangle of the drawing: made smaller, it is the darker the
// more ink that rectangle holds, and white only where it holds none; made larger, it takes the
// drawing's pixel under its centre, so dots stay sharp squares.
Thumbnail::Image scaledToFit(const InkGrid& drawing, int size) {
    const int width = drawing.width;
    const int height = drawing.height;
    Thumbnail::Image copy = fitted(width, height, size);
    const double stepX = static_cast<double>(width) / copy.width;
    const double stepY = static_cast<double>(height) / copy.height;
    const bool smaller = stepX > 1.0 || stepY > 1.0;
    for (int cy = 0; cy < copy.height; ++cy) {
        std::uint8_t* line = copy.pixels.data() + static_cast<std::size_t>(cy) * copy.width;
        const double top = cy * stepY;
        const double bottom = std::min<double>(height, (cy + 1) * stepY);
        for (int cx = 0; cx < copy.width; ++cx) {
            const double left = cx * stepX;
            const double right = std::min<double>(width, (cx + 1) * stepX);
            if (!smaller) {
                const int x = std::min(width - 1, static_cast<int>((cx + 0.5) * stepX));
                const int y = std::min(height - 1, static_cast<int>((cy + 0.5) * stepY));
                line[cx] = drawing.inked(x, y) ? 0 : 255;
                continue;
            }
            double covered = 0.0;
            for (int y = static_cast<int>(top); y < bottom; ++y) {
                const double h = std::min<double>(bottom, y + 1) - std::max<double>(top, y);
                for (int x = static_cast<int>(left); x < right; ++x) {
                    if (drawing.inked(x, y)) {
                        covered += h * (std::min<double>(right, x + 1) - std::max<double>(left, x));
                    }
                }
            }
            const double share =
                std::clamp(kDarkening * covered / (stepX * stepY), kLeastShare, 1.0);
            line[cx] =
                covered > 0.0 ? static_cast<std::uint8_t>(std::lround(255.0 * (1.0 - share))) : 255;
        }
    }
    return copy;
}

Thumbnail::Image blank(int size) {
    const int side = std::min(size, Thumbnail::kBlankSide);
    return {side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side, 255)};
}

FileError writeError(int errnoValue) {
    return FileError::fromErrno(FileError::Kind::WriteFailed, errnoValue);
}

}  // namespace

namespace Thumbnail {

Result<Image, Failure> draw(const QByteArray& nativePath, int size) {
    const QByteArray path = OpenTarget::absolute(nativePath, FileListing::currentFolder());
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash == 0 ? QByteArray("/") : path.left(slash);
    const QByteArray name = path.mid(slash + 1);

    // Ausgabe's dots, as the window draws them at a device-pixel ratio of 1; the header's
    // line is not shown.
    const QSize pixels = WindowMeasures::pixels(WindowMeasures::kAusgabe);
    DotGridSurface ausgabe(pixels.width(), pixels.height());
    UnseenSurface bild1(WindowMeasures::kBild1);
    const PreviewResult result = Preview::run(
        {QFile::decodeName(folder), QFile::decodeName(name), folder, name}, 0, ausgabe, bild1);
    if (result.problem && result.problem->kind == PreviewProblem::Kind::File) {
        return Failure{Failure::Kind::File, result.problem->file};
    }
    // The preview takes a short header as zeros; a file manager is better told that the file
    // is none of its type than shown an empty picture.
    if (struct stat info{};
        ::stat(path.constData(), &info) == 0 && info.st_size < GraphicRecord::kSize) {
        return Failure{Failure::Kind::NoHeader, {}};
    }
    const InkGrid inked = inkedPart(ausgabe);
    if (inked.ink.empty()) {
        return blank(size);
    }
    return scaledToFit(inked, size);
}

Result<void, FileError> writePng(const Image& image, const QByteArray& nativePath) {
    const std::optional<QByteArray> png = GreyPng::encode(image.width, image.height, image.pixels);
    if (!png) {
        return writeError(ENOMEM);
    }
    // A folder or a FIFO of that name is named as what it is and stays; a link is replaced by
    // the new file, and what it points to stays as it is.
    if (struct stat existing{}; ::lstat(nativePath.constData(), &existing) == 0 &&
                                !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
        return S_ISDIR(existing.st_mode) ? writeError(EISDIR)
                                         : FileError::notRegular(existing.st_mode);
    }
    return SafeFile::write(nativePath, *png, SafeFile::Existing::Replace);
}

bool isSameFile(const QByteArray& input, const QByteArray& output) {
    struct stat in {};
    struct stat out {};
    return ::stat(input.constData(), &in) == 0 && ::stat(output.constData(), &out) == 0 &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

}  // namespace Thumbnail
