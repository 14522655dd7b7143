/*
 * Builds the path from a folder and a file name through one template that serves both string
 * types.
 */
#include "format/selectedpath.h"

namespace {

template <typename Text, typename Char>
Text joined(const Text& folder, const Text& fileName, Char separator) {
    Text path = folder;
    // "/" and "a" give "/a"; an empty folder also gets the separator.
    if (!path.endsWith(separator)) {
        path += separator;
    }
    path += fileName;
    return path;
}

}  // namespace

namespace SelectedPath {

QString join(const QString& folder, const QString& fileName) {
    return joined(folder, fileName, QLatin1Char('/'));
}

QByteArray join(const QByteArray& folder, const QByteArray& fileName) {
    return joined(folder, fileName, '/');
}

}  // namespace SelectedPath
