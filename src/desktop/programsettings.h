#pragma once

#include <QSettings>
#include <QString>

#include <memory>

/// Where the program keeps the user's choices: the user's native settings under the program's
/// own name, or its organisation's where the application names one.
namespace ProgramSettings {

/// The settings, in `group` where one is given (the panel's own choices are in none).
std::unique_ptr<QSettings> open(const QString& group = {});

}  // namespace ProgramSettings
