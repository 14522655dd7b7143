#pragma once

#include <QString>

/// Why a system call on a file or folder failed, as one German sentence for the user.
///
/// The same error reads differently depending on what was tried: a missing permission is one to
/// read the file, to read the folder, or to write.
class SystemReason {
public:
    enum class Access {
        ReadFile,
        ReadFolder,
        Write,
    };

    static QString sentence(int errnoValue, Access access);
};
