#pragma once

#include "format/result.h"
#include "imaging/importerror.h"

#include <QByteArrayView>
#include <QString>

/// Writes a new text graphic without ever replacing a file: where the name is taken, the next
/// free one ("bild-2.sty", "bild-3.sty", …) is taken instead. Each file is written whole or
/// not at all.
class ImportSaver {
public:
    /// How many numbered names are tried before giving up.
    static constexpr int kMaxNumber = 9999;

    /// The `number`-th name for `path`: the path itself for 1, else "-number" before the
    /// extension (before the kind's three characters where the name has no dot there).
    static QString numberedPath(const QString& path, int number);

    /// Writes `bytes` under `path` or the first free numbered name; the path written.
    static Result<QString, ImportError> save(const QString& path, QByteArrayView bytes);
};
