#pragma once

#include <QByteArray>
#include <QString>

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
    /// Empty on success, otherwise a German message naming the file. A failure leaves the state
    /// as far as the run got: selectedPath replaced, what was drawn kept, imageExtent unchanged.
    /// The file is closed on every way out.
    static std::optional<QString> run(const PreviewRequest& request, WindowState& state,
                                      PictureSurface& ausgabe, PictureSurface& bild1);
};
