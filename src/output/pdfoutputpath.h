#pragma once

#include <QString>

/// Where a print goes when the system has no printer: a PDF file in a folder, named after the
/// picture file plus ".pdf" ("Bild.dov" gives "Bild.dov.pdf", then "Bild.dov (2).pdf",
/// "Bild.dov (3).pdf", ...). An existing file is never overwritten: the name is taken with an
/// exclusive create, so two prints at the same moment cannot pick the same file either.
namespace PdfOutputPath {

/// The n-th name tried for the picture file, n ≥ 1, as a full path in folder.
QString candidate(const QString& folder, const QString& pictureFile, int n);

/// The first name for pictureFile that is free in folder now, to show the user; only
/// reserve() takes it.
QString firstFree(const QString& folder, const QString& pictureFile);

/// A file created empty and open for writing, or why none could be made.
struct Reservation {
    /// The full path of the created file; empty when none was made.
    QString path;
    /// Open for writing when path is set; the caller closes it.
    int fd = -1;
    /// A German text naming the folder and the problem, when no file was made.
    QString error;
};

/// Creates the first free name for pictureFile in folder.
Reservation reserve(const QString& folder, const QString& pictureFile);

/// Writes data to a reserved file and closes it; on failure the file is removed, so nothing
/// half written remains. Returns a German error text, or an empty one on success.
QString writeAndClose(Reservation& reservation, const QByteArray& data);

}  // namespace PdfOutputPath
