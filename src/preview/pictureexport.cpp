/*
 * Turns a measured picture into PNG or SVG bytes, one band of rows at a time. The entry points
 * save, png and svg each wrap a sink in an Output and pass it to encodePng or encodeSvg. The
 * encoder pulls bands through forEachBand, appends its encoding to the Output's bytes and drains
 * them to the sink after each band. Encoders return read and encoding problems themselves, while a
 * refusing sink is only noted in the Output, so save keeps the write error on its own and sorts
 * the two out at the end.
 */
#include "preview/pictureexport.h"

#include "preview/pngchunk.h"

#include "format/safefile.h"

#include <zlib.h>

#include <QString>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>

namespace {

// Only a failed read has a FileError to pass on; for Changed the field stays empty.
ExportProblem fromDots(const DotsProblem& problem) {
    if (problem.kind == DotsProblem::Kind::Changed) {
        return {ExportProblem::Kind::Changed, {}};
    }
    return {ExportProblem::Kind::Read, problem.file};
}

/// Rows of the picture as shown, `height` at a time, handed to `band(tile)` in order; a band
/// holds at most PictureDots::kMaxTileDots dots.
template <typename Band>
std::optional<ExportProblem> forEachBand(const PictureDots& picture, Band&& band) {
    const std::int64_t width = picture.width();
    // As many rows as fit the dot limit of one tile, but from 1 to 4096: a width of 65536 gives
    // 134217728 / 65536 = 2048 rows, a width of 1000 is held to 4096. The inner max keeps a
    // picture without ink (width 0) from dividing by zero.
    const std::int64_t rows = std::clamp<std::int64_t>(
        PictureDots::kMaxTileDots / std::max<std::int64_t>(width, 1), 1, 4096);
    for (std::int64_t y = 0; y < picture.height(); y += rows) {
        auto tile = picture.tile(0, y, width, std::min(rows, picture.height() - y));
        // Earlier bands have already gone to `band` by now, so a caller has to discard what it
        // made of them.
        if (!tile) {
            return fromDots(tile.error());
        }
        band(tile.value());
    }
    return std::nullopt;
}

using Sink = std::function<bool(QByteArrayView)>;

/// What an encoder has made since it last handed it on; handed on after every band, so that
/// no more than a band's worth is held.
struct Output {
    QByteArray bytes;
    // Held by reference: the function object has to outlive the Output, so callers declare it
    // first.
    const Sink& sink;
    bool failed = false;

    // Once the sink has refused a piece, the encoder still runs to its end but its bytes are
    // dropped here, so nothing later can land behind a gap.
    void drain() {
        if (!failed && !bytes.isEmpty()) {
            failed = !sink(bytes);
        }
        bytes.clear();
    }
};

/// The image data, deflated as the rows come, into IDAT chunks of up to 1 MiB.
class PngRows {
public:
    explicit PngRows(QByteArray& out) : out_(out) {
        // deflateInit reads these three fields, so they are set before it; null picks zlib's own
        // allocator.
        stream_.zalloc = nullptr;
        stream_.zfree = nullptr;
        stream_.opaque = nullptr;
        ok_ = ::deflateInit(&stream_, Z_DEFAULT_COMPRESSION) == Z_OK;
        chunk_.resize(1 << 20);
    }
    ~PngRows() { ::deflateEnd(&stream_); }
    // zlib's internal state points back at its z_stream, so a copy could not go on with it and
    // both destructors would end the same state.
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    bool ok() const { return ok_; }

    /// One row: its filter byte (none) and its bits.
    void row(const std::uint8_t* bits, std::int64_t bytes) {
        static constexpr std::uint8_t kNoFilter = 0;
        // All rows share one deflate stream. With Z_NO_FLUSH zlib may hold input back across rows
        // and bands, so the output for a row can turn up much later.
        feed(&kNoFilter, 1, Z_NO_FLUSH);
        feed(bits, bytes, Z_NO_FLUSH);
    }

    // Has to follow the last row and precede IEND: it brings out what zlib still holds, then the
    // last, partly filled chunk.
    void finish() {
        feed(nullptr, 0, Z_FINISH);
        flushChunk();
    }

private:
    void feed(const std::uint8_t* bytes, std::int64_t count, int flush) {
        stream_.next_in = const_cast<Bytef*>(bytes);
        stream_.avail_in = static_cast<uInt>(count);
        for (;;) {
            if (used_ == chunk_.size()) {
                flushChunk();
            }
            stream_.next_out = reinterpret_cast<Bytef*>(chunk_.data()) + used_;
            stream_.avail_out = static_cast<uInt>(chunk_.size() - used_);
            const int status = ::deflate(&stream_, flush);
            used_ = chunk_.size() - stream_.avail_out;
            // Input used up with output room to spare means deflate has no more to give for now. A
            // full buffer proves nothing, as more may be pending, so the loop goes round, empties
            // chunk_ and calls deflate again.
            if (status == Z_STREAM_END || (stream_.avail_in == 0 && stream_.avail_out != 0)) {
                return;
            }
            if (status == Z_STREAM_ERROR) {
                ok_ = false;
                return;
            }
        }
    }

    void flushChunk() {
        if (used_ > 0) {
            PngChunk::append(out_, "IDAT", chunk_.left(used_));
            used_ = 0;
        }
    }

    QByteArray& out_;
    z_stream stream_{};
    bool ok_ = false;
    QByteArray chunk_;
    qsizetype used_ = 0;
};

/// Widens a row of dots `scale` times: every dot becomes `scale` pixels.
void widen(const std::uint8_t* dots, std::int64_t width, int scale, std::uint8_t* pixels) {
    // Bits are only ever set here, so `pixels` has to arrive zeroed.
    for (std::int64_t x = 0; x < width; ++x) {
        if ((dots[x / 8] >> (7 - x % 8) & 1) == 0) {
            // A clear byte is stepped over whole: 7 dots here and one by the loop's own increment.
            if (x % 8 == 0 && dots[x / 8] == 0) {
                x += 7;
            }
            continue;
        }
        // Dot 2 at scale 3 covers pixels 6, 7 and 8: the two lowest bits of byte 0 and the top bit
        // of byte 1.
        for (std::int64_t p = x * scale; p < (x + 1) * scale; ++p) {
            pixels[p / 8] = static_cast<std::uint8_t>(pixels[p / 8] | (0x80 >> (p % 8)));
        }
    }
}

std::optional<ExportProblem> encodePng(const PictureDots& picture, int scale, Output& output) {
    scale = std::clamp(scale, 1, PictureExport::kMaxScale);
    const std::int64_t width = picture.width() * scale;
    const std::int64_t height = picture.height() * scale;
    // PNG has no empty image: a picture without ink is one blank pixel.
    const std::int64_t shownWidth = std::max<std::int64_t>(width, 1);
    const std::int64_t shownHeight = std::max<std::int64_t>(height, 1);
    // Checked before any byte is made, so a picture that is too large leaves the sink untouched.
    if (shownWidth > PictureExport::kMaxPngSide || shownHeight > PictureExport::kMaxPngSide) {
        return ExportProblem{ExportProblem::Kind::TooLarge, {}};
    }
    QByteArray& out = output.bytes;
    out = QByteArrayLiteral("\x89PNG\r\n\x1a\n");
    QByteArray header;
    PngChunk::appendBigEndian(header, static_cast<std::uint32_t>(shownWidth));
    PngChunk::appendBigEndian(header, static_cast<std::uint32_t>(shownHeight));
    // One bit a pixel, palette: index 0 white (no dot), index 1 black (a dot), so the dots'
    // bits go in as they are.
    header.append(QByteArrayLiteral("\x01\x03\x00\x00\x00"));
    // IHDR comes first and PLTE before the image data, as PNG demands. QByteArrayLiteral takes its
    // length from the literal, so the zero bytes inside count.
    PngChunk::append(out, "IHDR", header);
    PngChunk::append(out, "PLTE", QByteArrayLiteral("\xff\xff\xff\x00\x00\x00"));

    PngRows rows(out);
    if (!rows.ok()) {
        return ExportProblem{ExportProblem::Kind::Write,
                             FileError::fromErrno(FileError::Kind::WriteFailed, ENOMEM)};
    }
    const std::int64_t rowBytes = (shownWidth + 7) / 8;
    // Needed only for enlarging; at scale 1 the tile's rows go in directly.
    std::vector<std::uint8_t> wide(static_cast<std::size_t>(scale > 1 ? rowBytes : 0));
    const auto problem = forEachBand(picture, [&](const DotTile& tile) {
        for (std::int64_t y = 0; y < tile.height; ++y) {
            const std::uint8_t* dots = tile.bits.data() + y * tile.stride;
            if (scale == 1) {
                rows.row(dots, tile.stride);
                continue;
            }
            std::fill(wide.begin(), wide.end(), 0);
            widen(dots, tile.width, scale, wide.data());
            // Enlarges downwards: the widened row is repeated `scale` times.
            for (int copy = 0; copy < scale; ++copy) {
                rows.row(wide.data(), rowBytes);
            }
        }
        // Hands on the finished IDAT chunks; compressed data that has not filled a chunk waits in
        // `rows` for the next band.
        output.drain();
    });
    if (problem) {
        return *problem;
    }
    // No band came, but the header promised 1 × 1 pixel: one row with a zero byte supplies it,
    // palette index 0, white.
    if (height == 0) {
        const std::uint8_t blank = 0;
        rows.row(&blank, 1);
    }
    rows.finish();
    if (!rows.ok()) {
        return ExportProblem{ExportProblem::Kind::Write,
                             FileError::fromErrno(FileError::Kind::WriteFailed, ENOMEM)};
    }
    PngChunk::append(out, "IEND", {});
    output.drain();
    return std::nullopt;
}

std::optional<ExportProblem> encodeSvg(const PictureDots& picture, Output& output) {
    const QByteArray width = QByteArray::number(static_cast<qlonglong>(picture.width()));
    const QByteArray height = QByteArray::number(static_cast<qlonglong>(picture.height()));
    QByteArray& out = output.bytes;
    out = QByteArrayLiteral(
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"") +
          width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + ' ' + height +
          "\" shape-rendering=\"crispEdges\">\n<rect width=\"" + width + "\" height=\"" + height +
          "\" fill=\"#fff\"/>\n<path fill=\"#000\" d=\"";
    // Runs of the row before, by their first and past-the-last dot, with the row they began in.
    std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> open;
    // Runs of the current row. Both maps live outside the band callback, so a rectangle can grow
    // across bands.
    std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> next;
    // Writes one rectangle, with x1 and y1 past the end: dots 2 to 4 in rows 4 and 5 are close(2,
    // 5, 4, 6) and give "M2 4h3v2H2z".
    auto close = [&out](std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1) {
        out += 'M' + QByteArray::number(static_cast<qlonglong>(x0)) + ' ' +
               QByteArray::number(static_cast<qlonglong>(y0)) + 'h' +
               QByteArray::number(static_cast<qlonglong>(x1 - x0)) + 'v' +
               QByteArray::number(static_cast<qlonglong>(y1 - y0)) + 'H' +
               QByteArray::number(static_cast<qlonglong>(x0)) + "z";
    };
    const auto problem = forEachBand(picture, [&](const DotTile& tile) {
        for (std::int64_t y = 0; y < tile.height; ++y) {
            const std::int64_t row = tile.y + y;
            next.clear();
            const std::uint8_t* dots = tile.bits.data() + y * tile.stride;
            for (std::int64_t x = 0; x < tile.width;) {
                // Skips a clear byte at once, only when x is at its first dot; x may pass the
                // width, which ends the loop.
                if (dots[x / 8] == 0 && x % 8 == 0) {
                    x += 8;
                    continue;
                }
                if ((dots[x / 8] >> (7 - x % 8) & 1) == 0) {
                    ++x;
                    continue;
                }
                std::int64_t end = x;
                while (end < tile.width && (dots[end / 8] >> (7 - end % 8) & 1) != 0) {
                    ++end;
                }
                const auto run = std::make_pair(x, end);
                const auto found = open.find(run);
                // A run with the same start and end as one in the row before keeps that one's top
                // row; one that differs in either starts a new rectangle here.
                next[run] = found == open.end() ? row : found->second;
                // Taken out of `open`, so that what remains there after the row are the runs that
                // did not go on.
                if (found != open.end()) {
                    open.erase(found);
                }
                x = end;
            }
            // These runs ended with the row before, so `row` is their bottom edge, past the end.
            for (const auto& [run, top] : open) {
                close(run.first, run.second, top, row);
            }
            open.swap(next);
        }
        output.drain();
    });
    if (problem) {
        return *problem;
    }
    // Runs reaching the last row had no later row to close them.
    for (const auto& [run, top] : open) {
        close(run.first, run.second, top, picture.height());
    }
    out += "\"/>\n</svg>\n";
    output.drain();
    return std::nullopt;
}

}  // namespace

namespace PictureExport {

Result<QByteArray, ExportProblem> png(const PictureDots& picture, int scale) {
    QByteArray all;
    const Sink sink = [&all](QByteArrayView bytes) {
        all.append(bytes);
        return true;
    };
    Output output{{}, sink};
    if (const auto problem = encodePng(picture, scale, output)) {
        return *problem;
    }
    return all;
}

Result<QByteArray, ExportProblem> svg(const PictureDots& picture) {
    QByteArray all;
    const Sink sink = [&all](QByteArrayView bytes) {
        all.append(bytes);
        return true;
    };
    Output output{{}, sink};
    if (const auto problem = encodeSvg(picture, output)) {
        return *problem;
    }
    return all;
}

Result<void, ExportProblem> save(const PictureDots& picture, Format format, int scale,
                                 const QByteArray& nativePath, bool replace) {
    // Written band by band as it is encoded; a picture that cannot be read leaves nothing.
    std::optional<ExportProblem> problem;
    const auto written = SafeFile::writeStreamed(
        nativePath, replace ? SafeFile::Existing::Replace : SafeFile::Existing::Keep, [&](int fd) {
            int error = 0;
            const Sink sink = [fd, &error](QByteArrayView bytes) {
                if (!SafeFile::writeAll(fd, bytes)) {
                    // Taken at once, before another call can overwrite errno.
                    error = errno;
                    return false;
                }
                return true;
            };
            Output output{{}, sink};
            problem = format == Format::Png ? encodePng(picture, scale, output)
                                            : encodeSvg(picture, output);
            // The encoder does not report a refusing sink, so the write error is returned here;
            // ECANCELED merely stops the write after an encoder problem and does not reach the
            // caller, because `problem` is looked at first below.
            if (error != 0) {
                return error;
            }
            return problem ? ECANCELED : 0;
        });
    if (problem) {
        return *problem;
    }
    if (!written) {
        if (written.error().systemError == EEXIST) {
            return ExportProblem{ExportProblem::Kind::Exists, written.error()};
        }
        return ExportProblem{ExportProblem::Kind::Write, written.error()};
    }
    return {};
}

Format formatFor(const QString& fileName) {
    // "a.SVG" gives SVG; "a.svg.png" and a name without an ending give PNG.
    return fileName.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ? Format::Svg
                                                                         : Format::Png;
}

}  // namespace PictureExport
