#pragma once

#include <QString>

/// Stands guard while the window's application object connects to the display. Qt reports a
/// display it cannot reach in English, through a fatal message that aborts the process; under
/// the guard its messages about the display are held back, and where the connection fails the
/// program says so in German and ends with exit code 1 instead. The messages held back are
/// passed on when the guard goes and the connection was made.
class DisplayGuard {
public:
    /// `program` names the program in the message.
    explicit DisplayGuard(QString program);
    ~DisplayGuard();

    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;
};
