#pragma once

#include "format/progress.h"

#include <algorithm>
#include <cstdint>

/// Tells a caller's progress every `interval` steps how far a walk over a file has got, out of
/// the `total` it held when it was opened, and remembers a cancel.
class ProgressReport {
public:
    ProgressReport(const Progress& progress, std::int64_t total, std::int64_t interval)
        : progress_(progress), total_(total), interval_(interval), next_(interval) {}

    /// `done` steps are behind the walk; false once the caller has cancelled.
    bool reached(std::int64_t done) {
        if (progress_ && !cancelled_ && done >= next_) {
            next_ = done + interval_;
            cancelled_ = !progress_(std::min(done, total_), total_);
        }
        return !cancelled_;
    }
    bool cancelled() const { return cancelled_; }

private:
    const Progress& progress_;
    std::int64_t total_;
    std::int64_t interval_;
    std::int64_t next_;
    bool cancelled_ = false;
};
