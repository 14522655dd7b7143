#pragma once

/// Ends the test program when a piece of work has not finished within `seconds`: a handler
/// that waits on a pipe nobody writes to would otherwise hang the whole run, and this way the
/// hang shows as a failed test with a message on stderr. One guard at a time.
class HangGuard {
public:
    explicit HangGuard(unsigned int seconds = 60);
    ~HangGuard();

    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};
