#pragma once

#include <QString>

#include <cstdint>
#include <optional>

struct PreviewRequest;
struct WindowState;
class PictureSurface;

/// A whole preview done the plain way: every record through TextGraphicFile::get, every bit
/// through ReferenceWalk, the row estimate in real arithmetic. Same interface and messages as
/// Preview::run, so that the tests can compare the two on any file.
class ReferencePreview {
public:
    /// `bitCounter`, when given, receives the number of data bits the walk handled.
    static std::optional<QString> run(const PreviewRequest& request, WindowState& state,
                                      PictureSurface& ausgabe, PictureSurface& bild1,
                                      std::int64_t* bitCounter = nullptr);
};
