/*
 * Opens the user's native settings, already inside the requested group, and hands ownership to the
 * caller.
 */
#include "desktop/programsettings.h"

#include <QCoreApplication>

namespace ProgramSettings {

std::unique_ptr<QSettings> open(const QString& group) {
    const QString application = QCoreApplication::applicationName();
    const QString organisation = QCoreApplication::organizationName();
    // Qt files an empty organisation under a placeholder name, so the application's name then
    // serves for both.
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                organisation.isEmpty() ? application : organisation,
                                                application);
    if (!group.isEmpty()) {
        settings->beginGroup(group);
    }
    return settings;
}

}  // namespace ProgramSettings
