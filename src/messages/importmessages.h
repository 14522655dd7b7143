#pragma once

#include <QString>

struct ImportError;

/// The German sentences of the picture import, for the dialog and the command line.
namespace ImportMessages {

/// What went wrong with the picture `path` (or the file to be written, which the error names).
QString message(const ImportError& error, const QString& path);

/// What became of a title whose characters `replaced` are missing from Windows-1252, and
/// whether it was cut to eight characters; empty where the title is as given.
QString titleNote(const QString& title, const QString& replaced, bool cut);

/// Said when the file went under another name than the one proposed; empty when not.
QString savedNote(const QString& proposed, const QString& written);

}  // namespace ImportMessages
