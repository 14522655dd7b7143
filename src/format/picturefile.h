#pragma once

#include "format/kindtag.h"

#include <QByteArray>
#include <QString>

/// The picture file the user chose, by its full path: as shown (selectedPath) and as the
/// system spells it, for opening. A name that is not valid UTF-8 shows with replacement
/// characters but still opens through its bytes.
struct PictureFile {
    QString selectedPath;
    QByteArray nativePath;

    /// The folder, one "/" unless the folder ends in one, and the name. The native forms carry
    /// the bytes of names that are not valid UTF-8; left empty, they are encoded from the texts.
    static PictureFile join(const QString& folder, const QString& fileName,
                            const QByteArray& nativeFolder = {},
                            const QByteArray& nativeFileName = {});
    /// A full path given as text; its native form is the text's encoding.
    static PictureFile fromPath(const QString& path);

    bool isEmpty() const { return selectedPath.isEmpty(); }
    /// The kind tag: the last three characters of selectedPath.
    KindTag kind() const { return KindTag::fromPath(selectedPath); }

    bool operator==(const PictureFile&) const = default;
};
