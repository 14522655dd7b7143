#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>

/// Looks at the test process itself: its open descriptors and its memory peak, and runs a
/// piece of work in a forked child, as another user if asked.
class ProcessProbe {
public:
    /// OpenDescriptors::take()'s list; empty when /proc is not there. Comparing whole
    /// OpenDescriptors snapshots also catches a leak where there is no /proc.
    static std::optional<QStringList> openDescriptors();

    /// The peak resident set size (VmHWM) in KiB; empty when /proc is not there.
    static std::optional<std::int64_t> peakResidentKiB();
    /// Starts a new peak from the present resident size; false where the kernel does not allow
    /// it, and the peak then keeps counting from the start of the process.
    static bool resetPeakResident();

    /// Limits the process's address space to what it has mapped now and `extraBytes` more;
    /// false where /proc or the limit is not to be had. Meant for a forked child.
    static bool limitAddressSpace(std::int64_t extraBytes);

    /// How a forked child's work ended.
    struct ChildResult {
        /// The child ran `work` to its end; `output` is what it returned.
        bool ran = false;
        QByteArray output;
        /// Why the work did not run (the user could not be taken on, the fork failed, …).
        QString problem;
    };

    /// Runs `work` in a forked child and hands back what it returns, through a pipe. With
    /// `user`, the child first takes on that user's ids (which needs root), so that file
    /// permissions apply to it as to that user. The child leaves with _exit and runs no
    /// destructors of the parent's objects. The test programs run on one thread, so the child
    /// may allocate and use Qt's value types freely.
    static ChildResult runInChild(const std::function<QByteArray()>& work,
                                  std::optional<uid_t> user = std::nullopt);
};
