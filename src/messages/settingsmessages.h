#pragma once

#include <QString>

/// What the program tells when a setting cannot be kept for the next run.
namespace SettingsMessages {

/// The setting `name` could not be written to `file`; `formatError` where the file is there
/// but cannot be read as settings.
QString notStored(const QString& name, const QString& file, bool formatError);

}  // namespace SettingsMessages
