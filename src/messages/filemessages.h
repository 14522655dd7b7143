#pragma once

#include <QByteArray>
#include <QString>

struct FileError;

/// The German sentences for failures on files and folders, made where they are shown.
///
/// The same system error reads differently depending on what was tried: a missing permission
/// is one to read the file, to read the folder, or to write.
namespace FileMessages {

enum class Access {
    ReadFile,
    ReadFolder,
    Write,
};

/// Why a system call failed, as one sentence, e.g. "Die Datei ist nicht vorhanden."
QString systemReason(int errnoValue, Access access);

/// The cause of `error` as one sentence.
QString reason(const FileError& error);

/// The whole message, naming the file or folder at `path`, e.g. "Die Datei „/x.dov“ kann
/// nicht geöffnet werden. Die Datei ist nicht vorhanden."
QString message(const FileError& error, const QString& path);
QString message(const FileError& error, const QByteArray& nativePath);

}  // namespace FileMessages
