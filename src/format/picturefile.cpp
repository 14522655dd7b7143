/*
 * Builds a picture's path twice in parallel, as text to show and as bytes to open.
 */
#include "format/picturefile.h"

#include <QFile>

namespace {

template <typename Text, typename Char>
Text joined(const Text& folder, const Text& fileName, Char separator) {
    Text path = folder;
    // The root folder "/" gets no second separator: "/" and "a.dov" give "/a.dov".
    if (!path.endsWith(separator)) {
        path += separator;
    }
    path += fileName;
    return path;
}

QByteArray nativeOrEncoded(const QByteArray& native, const QString& text) {
    // Given bytes win, because a name with replacement characters cannot be encoded back to them.
    return native.isEmpty() ? QFile::encodeName(text) : native;
}

}  // namespace

PictureFile PictureFile::join(const QString& folder, const QString& fileName,
                              const QByteArray& nativeFolder, const QByteArray& nativeFileName) {
    return {joined(folder, fileName, QLatin1Char('/')),
            joined(nativeOrEncoded(nativeFolder, folder), nativeOrEncoded(nativeFileName, fileName),
                   '/')};
}

PictureFile PictureFile::fromPath(const QString& path) {
    return {path, QFile::encodeName(path)};
}
