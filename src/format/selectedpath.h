#pragma once

#include <QByteArray>
#include <QString>

/// The full path of a listed file: its folder, one "/" unless the folder ends in one, its name.
namespace SelectedPath {

QString join(const QString& folder, const QString& fileName);
QByteArray join(const QByteArray& folder, const QByteArray& fileName);

}  // namespace SelectedPath
