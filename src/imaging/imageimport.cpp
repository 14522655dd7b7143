/*
 * Carries one picture from its source file to the bytes of a text graphic. After open, an update
 * has to succeed before there are dots to encode: it checks the size, decodes the grey picture,
 * picks the threshold and dithers. bytes and save then work from the state that update left. The
 * kind in the settings decides the row layout, and through it the widest picture allowed.
 */
#include "imaging/imageimport.h"

#include "format/kindtag.h"
#include "imaging/dither.h"
#include "imaging/importsaver.h"
#include "imaging/printedproportions.h"
#include "imaging/textgraphicencoder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {

/// Rows above this many dots are refused: the grey picture alone would take 64 MiB.
constexpr long long kMaxDots = 64LL << 20;

}  // namespace

Result<ImageImport, ImportError> ImageImport::open(const QString& path) {
    auto source = ImageSource::open(path);
    if (!source) {
        // ImageSource reports its errors without a path, so it is added here.
        ImportError error = source.error();
        error.path = path;
        return error;
    }
    ImageImport import;
    import.path_ = path;
    import.source_ = std::move(source).value();
    return import;
}

RowLayout ImageImport::layout() const {
    return KindTag(settings_.kind).layout();
}

int ImageImport::maxWidth() const {
    return layout() == RowLayout::RecordRows ? kMaxRecordWidth : kMaxFlowingWidth;
}

int ImageImport::width() const {
    if (settings_.width) {
        return *settings_.width;
    }
    // A picture narrower than the default is not enlarged unless the settings name a width.
    return std::min({source_.size().width(), ImportSettings::kDefaultWidth, maxWidth()});
}

int ImageImport::rowBytes() const {
    return PrintedProportions::rowBytes(layout(), width());
}

std::optional<ImportError> ImageImport::update(const ImportSettings& settings) {
    // The new settings go in first because width(), maxWidth() and layout() read them. Each
    // failure below must put the previous ones back, or they would no longer match the picture
    // kept.
    const ImportSettings previous = settings_;
    settings_ = settings;
    const int w = width();
    if (w < 1 || w > maxWidth()) {
        ImportError error;
        error.kind = ImportError::Kind::WidthOutOfRange;
        error.width = w;
        error.maxWidth = maxWidth();
        error.path = path_;
        settings_ = previous;
        return error;
    }
    const long long rows = PrintedProportions::rows(
        source_.size(), w, layout(), settings_.keepPrintedAspect, settings_.printableArea);
    // At width 2040 this allows 32896 rows.
    if (rows * w > kMaxDots || rows > std::numeric_limits<int>::max()) {
        ImportError error;
        error.kind = ImportError::Kind::TooLarge;
        // The reported height is capped so that it fits an int.
        error.size = QSize(w, static_cast<int>(std::min<long long>(rows, 1 << 30)));
        error.limitMiB = static_cast<int>(kMaxDots >> 20);
        error.path = path_;
        settings_ = previous;
        return error;
    }
    const QSize target(w, static_cast<int>(rows));
    // The whole size is compared, since the kind or the aspect setting can change the rows while
    // the width stays.
    if (!decoded_ || QSize(grey_.width, grey_.height) != target) {
        auto grey = source_.decode(target);
        if (!grey) {
            ImportError error = grey.error();
            error.path = path_;
            settings_ = previous;
            return error;
        }
        // Replaced only after decoding succeeded. Otsu's threshold depends on the grey picture
        // alone, so it is renewed just here.
        grey_ = std::move(grey).value();
        decoded_ = true;
        automaticThreshold_ = Dither::otsuThreshold(grey_);
    }
    threshold_ = settings_.threshold.value_or(automaticThreshold_);
    dots_ = Dither::apply(grey_, settings_.dithering, threshold_, settings_.invert);
    return std::nullopt;
}

ImportTitle ImageImport::title() const {
    return settings_.title ? ImportTitle::fromText(*settings_.title)
                           : ImportTitle::fromFileName(path_);
}

QByteArray ImageImport::bytes(const std::array<std::uint8_t, 3>& stamp) const {
    TextGraphicEncoder::Header header;
    header.rowBytes = rowBytes();
    header.orientation = static_cast<std::uint8_t>(settings_.orientation);
    header.title = title().bytes();
    header.stamp = stamp;
    return TextGraphicEncoder::encode(dots_, layout(), header);
}

Result<QString, ImportError> ImageImport::save(const QString& path) const {
    return ImportSaver::save(path, bytes(TextGraphicEncoder::todayStamp()));
}

QString ImageImport::proposedPath(const QString& folder) const {
    // Only the last extension is replaced: scan.old.png with the kind STY becomes scan.old.STY.
    return QDir(folder).filePath(QFileInfo(path_).completeBaseName() + QLatin1Char('.') +
                                 settings_.kind);
}
