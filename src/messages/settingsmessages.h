#pragma once

#include <QString>

/// What the program tells when a setting cannot be kept for the next run.
namespace SettingsMessages {

/// Why a settings file could not be written.
enum class Cause {
    /// A file stands where its folder should be.
    FolderIsAFile,
    /// The settings file is a folder.
    FileIsAFolder,
    /// The file is there but cannot be read as settings.
    Unreadable,
    /// Anything else: no right to write, a full disk.
    NotWritable,
};

/// The setting `name` could not be written to `file` (its full path) for `cause`.
QString notStored(const QString& name, const QString& file, Cause cause);

}  // namespace SettingsMessages
