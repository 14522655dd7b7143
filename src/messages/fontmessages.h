#pragma once

#include <QString>

/// What the fonts of a print add to a message about it.
namespace FontMessages {

/// Why the letters of a bold the system makes up count twice: `family` has no bold face.
QString madeUpBold(const QString& family);

}  // namespace FontMessages
