#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

/// A temporary folder that test files are written into; removed with the object.
class FixtureFolder {
public:
    FixtureFolder();

    QString path() const { return dir_.path(); }
    /// Writes `bytes` to `name` in the folder and returns the file's full path.
    QString write(const QString& name, const QByteArray& bytes) const;
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};
