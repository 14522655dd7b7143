/*
 * Takes the page content out of a finished one-page PDF with qpdf, both deflated and inflated, and
 * repeats the deflate with zlib. ofOnlyPage fills both strings; deflateOnce then just reads the
 * inflated one, so it can be called again and again with the same buffer.
 */
#include "pagestream.h"

#include <QFile>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <zlib.h>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

std::string textOf(const std::shared_ptr<Buffer>& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

}  // namespace

std::optional<PageStream> PageStream::ofOnlyPage(const QString& path) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(path).constData());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        if (pages.size() != 1) {
            return std::nullopt;
        }
        QPDFObjectHandle contents = pages.front().getObjectHandle().getKey("/Contents");
        // /Contents may be a stream or an array of streams. An array of one is unwrapped; a longer
        // one stays an array and fails the next test.
        if (contents.isArray() && contents.getArrayNItems() == 1) {
            contents = contents.getArrayItem(0);
        }
        if (!contents.isStream() ||
            !contents.getDict().getKey("/Filter").isNameAndEquals("/FlateDecode")) {
            return std::nullopt;
        }
        PageStream stream;
        stream.deflated_ = textOf(contents.getRawStreamData());
        stream.inflated_ = textOf(contents.getStreamData(qpdf_dl_generalized));
        return stream;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::size_t PageStream::deflateOnce(std::vector<unsigned char>& out) const {
    z_stream zlib{};
    if (deflateInit(&zlib, Z_DEFAULT_COMPRESSION) != Z_OK) {
        return 0;
    }
    const auto size = static_cast<uLong>(inflated_.size());
    // deflateBound is the most a single Z_FINISH call can write, so the output fits in one go. A
    // buffer that is already larger keeps its size.
    out.resize(std::max<std::size_t>(out.size(), deflateBound(&zlib, size)));
    zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(inflated_.data()));
    zlib.avail_in = static_cast<uInt>(size);
    zlib.next_out = out.data();
    zlib.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&zlib, Z_FINISH);
    const std::size_t written = zlib.total_out;
    deflateEnd(&zlib);
    // Z_STREAM_END alone means that the whole stream was written; other results count as failure.
    return status == Z_STREAM_END ? written : 0;
}
