#pragma once

/// Why a file or folder could not be opened, read or written, as a value: what was tried, the
/// system's error number and, for a file that is not regular, what it is instead. The German
/// sentence for the user is made where the error is shown.
struct FileError {
    enum class Kind {
        /// The system refused to open the path (missing, no permission, …).
        OpenFailed,
        /// The path names a folder, a pipe, a socket or a device instead of a file.
        NotRegularFile,
        /// The file was open but a read failed.
        ReadFailed,
        /// A folder could not be opened or read.
        FolderUnreadable,
        /// A file could not be created or written.
        WriteFailed,
    };

    Kind kind = Kind::OpenFailed;
    /// The errno the failing call set; 0 for NotRegularFile.
    int systemError = 0;
    /// For NotRegularFile: the st_mode that fstat reported.
    unsigned int mode = 0;

    static FileError fromErrno(Kind kind, int systemError) { return {kind, systemError, 0}; }
    static FileError notRegular(unsigned int mode) { return {Kind::NotRegularFile, 0, mode}; }

    bool operator==(const FileError&) const = default;
};
