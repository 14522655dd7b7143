#pragma once

#include <QString>

struct DotsProblem;
struct ExportProblem;

/// The German sentences for a whole picture that could not be shown, saved or copied.
namespace ExportMessages {

/// Why the picture of the file at `picturePath` cannot be shown.
QString dotsMessage(const DotsProblem& problem, const QString& picturePath);

/// Why the picture of the file at `picturePath` was not saved as `targetPath`; every message
/// says that nothing was written.
QString message(const ExportProblem& problem, const QString& targetPath,
                const QString& picturePath);

/// What the clipboard got when the picture was larger than it may take: `width` × `height`
/// dots shown as `copiedWidth` × `copiedHeight` pixels.
QString copiedSmaller(qint64 width, qint64 height, qint64 copiedWidth, qint64 copiedHeight);

/// What the clipboard got at full size.
QString copied(qint64 width, qint64 height);

}  // namespace ExportMessages
