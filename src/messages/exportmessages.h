#pragma once

#include <QString>

struct DotsProblem;
struct ExportProblem;

/// The German sentences for a whole picture that could not be shown, saved or copied.
namespace ExportMessages {

/// Why the picture of the file at `picturePath` cannot be shown.
QString dotsMessage(const DotsProblem& problem, const QString& picturePath);

/// Why the picture of the file at `picturePath` was not saved as `targetPath`; every message
/// says that nothing was written.
QString message(const ExportProblem& problem, const QString& targetPath,
                const QString& picturePath);

/// What the clipboard got when the picture was larger than it may take: `width` × `height`
/// dots shown as `copiedWidth` × `copiedHeight` pixels.
QString copiedSmaller(qint64 width, qint64 height, qint64 copiedWidth, qint64 copiedHeight);

/// What the clipboard got at full size.
QString copied(qint64 width, qint64 height);

/// The view's title: "Ganzes Bild – " and the file's name.
QString viewTitle(const QString& fileName);
/// The status line: the size in dots and the zoom, e.g. "2040 × 20000 Punkte, Zoom 25 %
/// (eingepasst)".
QString statusLine(qint64 width, qint64 height, double zoom, bool fitted);
/// No picture is chosen in the main window.
QString noPicture();
/// The picture shown has left the list (deleted, or moved away).
QString goneFromList(const QString& picturePath);
/// Stepping met the end of the list.
QString firstInList();
QString lastInList();
/// Asked before a file is replaced.
QString replaceQuestion(const QString& targetPath);
QString saved(const QString& targetPath);
/// The save dialog's title and its two formats, as QFileDialog filters.
QString saveDialogTitle();
QString saveFilters();

/// The dialog that asks how large a dot of a saved PNG is.
QString scaleDialogTitle();
QString scaleLabel(int largest);

}  // namespace ExportMessages
