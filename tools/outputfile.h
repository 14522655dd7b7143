#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// Writes a whole file at once: first into a temporary file beside it, then renamed into place,
/// so the output is either complete or not there at all.
class OutputFile {
public:
    /// Empty on success, otherwise a German message naming the file. Without `overwrite` an
    /// existing file (or anything else of that name) is left alone and reported; the check and
    /// the rename are one step, so a file that appears meanwhile is not replaced either.
    static std::optional<QString> write(const QString& path, const QByteArray& bytes,
                                        bool overwrite);
};
