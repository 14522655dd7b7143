/*
 * Arms a SIGALRM alarm for the guard's lifetime.
 */
#include "support/hangguard.h"

#include <unistd.h>

#include <csignal>

HangGuard::HangGuard(unsigned int seconds) {
    std::signal(SIGALRM, [](int) {
        constexpr char kText[] = "\nThe work blocked and did not end in time.\n";
        // A signal handler may use only async-signal-safe calls, such as write and _exit.
        [[maybe_unused]] const auto written = ::write(STDERR_FILENO, kText, sizeof kText - 1);
        ::_exit(1);
    });
    ::alarm(seconds);
}

HangGuard::~HangGuard() {
    ::alarm(0);
    // Restored after the alarm is cancelled, since the default action kills the process.
    std::signal(SIGALRM, SIG_DFL);
}
