#pragma once

#include <QString>

/// Why a text-graphic file could not be opened or read, as a value the caller reports.
class FileError {
public:
    enum class Kind {
        /// The system refused to open the path (missing, no permission, …).
        OpenFailed,
        /// The path names a folder, a pipe, a socket or a device instead of a file.
        NotRegularFile,
        /// The file was open but a read failed.
        ReadFailed,
    };

    static FileError fromErrno(Kind kind, int errnoValue);
    /// For a file that is not regular: `mode` is the st_mode that fstat reported.
    static FileError notRegular(unsigned int mode);

    Kind kind() const { return kind_; }
    int errnoValue() const { return errnoValue_; }
    /// The cause in one German sentence, e.g. "Die Datei ist nicht vorhanden."
    const QString& reason() const { return reason_; }
    /// The whole German message, naming the file.
    QString message(const QString& path) const;

private:
    FileError(Kind kind, int errnoValue, QString reason);

    Kind kind_;
    int errnoValue_;
    QString reason_;
};
