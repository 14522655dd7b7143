#pragma once

#include "format/result.h"
#include "format/rowlayout.h"
#include "imaging/dotimage.h"
#include "imaging/greyimage.h"
#include "imaging/imagesource.h"
#include "imaging/importerror.h"
#include "imaging/importsettings.h"
#include "imaging/importtitle.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

/// One picture on its way to a text graphic, as the import dialog and the command line walk
/// it: the source read once; the grey picture decoded and scaled again only when the dots'
/// size changes; the dots dithered again on every other change.
class ImageImport {
public:
    /// The most dots across: 255 bytes of a flowing row, 16 bytes of a record row.
    static constexpr int kMaxFlowingWidth = 2040;
    static constexpr int kMaxRecordWidth = 128;

    static Result<ImageImport, ImportError> open(const QString& path);

    /// Applies `settings`: decodes again where the size of the dots changes, dithers again
    /// where anything changes. On failure the last picture stays.
    std::optional<ImportError> update(const ImportSettings& settings);

    const QString& path() const { return path_; }
    const ImageSource& source() const { return source_; }
    const ImportSettings& settings() const { return settings_; }
    /// The kind's layout ("STY" and other capitals are record rows, as the viewer reads them).
    RowLayout layout() const;
    /// The width the settings give (the default where they name none), before any check.
    int width() const;
    /// The widest the kind allows.
    int maxWidth() const;
    /// The threshold in use: the settings' own or Otsu's of the scaled picture.
    int threshold() const { return threshold_; }
    /// Otsu's threshold of the scaled picture.
    int automaticThreshold() const { return automaticThreshold_; }
    const GreyImage& grey() const { return grey_; }
    const DotImage& dots() const { return dots_; }
    /// The title the header gets.
    ImportTitle title() const;
    /// The header's rowBytes.
    int rowBytes() const;

    /// The whole file, stamped with `stamp`.
    QByteArray bytes(const std::array<std::uint8_t, 3>& stamp) const;
    /// The whole file, stamped today, written under `path` or the next free name; the path.
    Result<QString, ImportError> save(const QString& path) const;
    /// Where "Speichern" puts the file in `folder`: the source's name with the kind's
    /// extension (before any numbering).
    QString proposedPath(const QString& folder) const;

private:
    QString path_;
    ImageSource source_;
    ImportSettings settings_;
    bool decoded_ = false;
    GreyImage grey_;
    DotImage dots_;
    int threshold_ = 128;
    int automaticThreshold_ = 128;
};
