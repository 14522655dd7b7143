#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class PictureSurface;
struct WindowState;

/// Which file was clicked: the list's folder and the entry's name. The native forms carry the
/// bytes of names that are not valid UTF-8; left empty, they are encoded from the texts.
struct PreviewRequest {
    QString folder;
    QString fileName;
    QByteArray nativeFolder;
    QByteArray nativeFileName;
};

/// The preview of a clicked file: makes it the selected one, draws its info line and its dots,
/// and computes the row estimate for the print commands.
class Preview {
public:
    /// Told every few MiB how far the walk has got, `done` out of `total` data records (the
    /// total is taken from the file's size at opening). Returning false cancels the preview.
    using Progress = std::function<bool(std::int64_t done, std::int64_t total)>;

    /// Data records between two progress calls (4 MiB of data).
    static constexpr std::int64_t kProgressRecords = std::int64_t{1} << 18;

    /// Empty on success, otherwise a German message naming the file. A failure leaves the state
    /// as far as the run got: selectedPath replaced, what was drawn kept, imageExtent unchanged.
    /// A cancelled preview ends the same way, with lastInkBit as far as the walk got. The file
    /// is closed on every way out.
    static std::optional<QString> run(const PreviewRequest& request, WindowState& state,
                                      PictureSurface& ausgabe, PictureSurface& bild1,
                                      const Progress& progress = {});
};
