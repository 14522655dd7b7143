#pragma once

#include "format/result.h"
#include "printing/printnote.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

/// The names prints are saved under as PDF files, and the one way they are written: never over
/// an existing file unless the user said so. A print of "Bild.dov" is saved as "Bild.dov.pdf",
/// then "Bild.dov (2).pdf", "Bild.dov (3).pdf", ...; a file chosen in the printer dialog as
/// "Karte.pdf" goes on as "Karte (2).pdf". Every file is written with SafeFile: whole or not
/// at all, and a name taken meanwhile is skipped rather than replaced.
namespace PdfOutputPath {

/// The first name of a print of `pictureFile` in `folder`, as a full path: the picture's file
/// name plus ".pdf", or "Ausdruck.pdf" without a picture.
QString forPicture(const QString& folder, const QString& pictureFile);

/// The same in the system's bytes: the picture's name keeps its bytes, also where they are no
/// UTF-8. An empty folder is the working folder.
QByteArray forPicture(const QByteArray& folder, const QByteArray& pictureFile);
/// The absolute folder of `path`, in the system's bytes.
QByteArray folderOf(const QByteArray& path);

/// The n-th name tried for `first` (n ≥ 1): `first` itself, then with " (n)" before its ".pdf"
/// (or at its end). A name longer than the folder's file system allows is cut short in the
/// part before the number, keeping the number and the ".pdf".
QString candidate(const QString& first, int n);
QByteArray candidate(const QByteArray& first, int n);

/// The first name for `first` that is free now, to show the user; only save() takes it.
QString firstFree(const QString& first);
QByteArray firstFree(const QByteArray& first);

/// Why no file was written: the folder or file and the cause.
struct Failure {
    PrintNote note;
};

/// Writes `data` under the first name for `first` that is free; the full path written, as
/// shown to the user.
Result<QString, Failure> save(const QString& first, QByteArrayView data);
/// The same for `first` in the system's bytes, which the file written keeps.
Result<QString, Failure> save(const QByteArray& first, QByteArrayView data);

/// Writes `data` as the file `path`, replacing what has that name; the full path written.
Result<QString, Failure> replace(const QString& path, QByteArrayView data);

}  // namespace PdfOutputPath
