#pragma once

#include "format/fileerror.h"
#include "format/picturefile.h"
#include "format/progress.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class PictureSurface;

/// Which file was clicked: the list's folder and the entry's name. The native forms carry the
/// bytes of names that are not valid UTF-8; left empty, they are encoded from the texts.
struct PreviewRequest {
    QString folder;
    QString fileName;
    QByteArray nativeFolder;
    QByteArray nativeFileName;
};

/// Why a preview stopped before it computed the row estimate.
struct PreviewProblem {
    enum class Kind {
        /// The file could not be opened or read; `file` says why.
        File,
        /// The user cancelled the walk.
        Cancelled,
        /// The record-row rule would divide by a rowBytes of 0.
        NoRowBytes,
    };
    Kind kind = Kind::File;
    FileError file;

    bool operator==(const PreviewProblem&) const = default;
};

/// What a preview found. On a failure the values are as far as the run got: the picture is
/// the new one, lastInkBit as far as the walk got, and imageExtent empty.
struct PreviewResult {
    /// The clicked file, the new selectedPath in both forms, and through it the kind tag.
    PictureFile picture;
    /// The lastInkBit the preview was given, moved on wherever a data byte inked a dot.
    std::int64_t lastInkBit = 0;
    /// The row estimate; empty where the run did not get that far.
    std::optional<std::int64_t> imageExtent;
    /// Data bits the walk handled.
    std::int64_t bitCounter = 0;
    std::optional<PreviewProblem> problem;
};

/// The preview of a clicked file: makes it the selected one, draws its info line and its dots,
/// and computes the row estimate for the print commands.
namespace Preview {

/// Data records between two progress calls (4 MiB of data).
inline constexpr std::int64_t kProgressRecords = std::int64_t{1} << 18;

/// Runs the preview of `request` on the two surfaces. `lastInkBit` is the value the previous
/// preview left (never reset between files). `progress` is told every few MiB how far the
/// walk has got, out of the data records the file held when it was opened; returning false
/// cancels the preview, which ends as a failure does. The file is closed on every way out.
PreviewResult run(const PreviewRequest& request, std::int64_t lastInkBit, PictureSurface& ausgabe,
                  PictureSurface& bild1, const Progress& progress = {});

/// Runs a preview of a small picture of the program's own, held in memory, on the two
/// surfaces: what a process's first preview pays once (its code, its system calls, its
/// allocations) is paid before the user's first click. Reads no file of the user's and writes
/// none; where the system has no memory-held files it does nothing.
void rehearse(PictureSurface& ausgabe, PictureSurface& bild1);

}  // namespace Preview
