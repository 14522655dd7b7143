/*
 * Reads the process's own figures from /proc and runs work in a forked child. To measure the peak
 * of one piece of work, resetPeakResident goes before it and peakResidentKiB after it. runInChild
 * has the child send its reply with writeAll while the parent collects it with readAll; the
 * reply's first byte and the exit status together decide what ChildResult says.
 */
#include "support/processprobe.h"

#include "oracle/opendescriptors.h"

#include <QFile>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// A write may take only part of the bytes, so the loop moves on by what was written until nothing
// is left. A call interrupted by a signal is repeated; other errors give up.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Reads to the end of file, which a pipe reaches only once every copy of its write end is closed.
// An error other than an interruption also ends the loop, and the bytes read so far are returned.
QByteArray readAll(int fd) {
    QByteArray bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return bytes;
        }
        bytes.append(chunk, got);
    }
}

}  // namespace

std::optional<QStringList> ProcessProbe::openDescriptors() {
    const OpenDescriptors descriptors = OpenDescriptors::take();
    if (!descriptors.fromProc()) {
        return std::nullopt;
    }
    return descriptors.list();
}

std::optional<std::int64_t> ProcessProbe::peakResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            bool ok = false;
            // From "VmHWM:  12345 kB" the six-character label is cut, then the padding, and the
            // first word left is 12345. A line that does not parse is passed over.
            const qlonglong kib = line.mid(6).trimmed().split(' ').value(0).toLongLong(&ok);
            if (ok) {
                return kib;
            }
        }
    }
    return std::nullopt;
}

bool ProcessProbe::resetPeakResident() {
    // "5" resets the peak to the present size; the file belongs to the process, not to data.
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool done = writeAll(fd, "5", 1);
    ::close(fd);
    return done;
}

bool ProcessProbe::limitAddressSpace(std::int64_t extraBytes) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray text = status.readAll();
    const qsizetype at = text.indexOf("VmSize:");
    if (at < 0) {
        return false;
    }
    const long long mappedKiB = text.mid(at + 7).trimmed().split(' ').value(0).toLongLong();
    rlimit limit{};
    // VmSize is in KiB: 200000 mapped and 1048576 extra bytes give 204800000 + 1048576 = 205848576
    // bytes. The hard limit is lowered too, so an unprivileged process cannot raise it again; that
    // is why this belongs in a child.
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(mappedKiB * 1024 + extraBytes);
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

ProcessProbe::ChildResult ProcessProbe::runInChild(const std::function<QByteArray()>& work,
                                                   std::optional<uid_t> user) {
    ChildResult result;
    int pipeEnds[2];
    // Close-on-exec keeps the pipe's ends out of any program that `work` may execute; an inherited
    // write end would hold back the end of file.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        result.problem =
            QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return result;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        result.problem =
            QStringLiteral("fork: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return result;
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The first byte tells the parent whether the work ran: 'R' then its output, or 'U'
        // and the reason the user could not be taken on.
        if (user) {
            const gid_t group = *user;
            // The groups must change before the user: once root is given up, the process may no
            // longer change them. Setting the real, effective and saved ids together leaves no way
            // back to root. The group id takes the same number as the user id.
            if (::setgroups(0, nullptr) != 0 || ::setresgid(group, group, group) != 0 ||
                ::setresuid(*user, *user, *user) != 0) {
                const QByteArray why = QByteArray("U") + std::strerror(errno);
                writeAll(pipeEnds[1], why.constData(), static_cast<std::size_t>(why.size()));
                ::_exit(0);
            }
        }
        const QByteArray output = QByteArray("R") + work();
        const bool sent =
            writeAll(pipeEnds[1], output.constData(), static_cast<std::size_t>(output.size()));
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    // The parent has closed its own write end by now, or this read would never see the end.
    // Reading comes before waitpid because a reply larger than the pipe's buffer blocks the child
    // until somebody reads; waiting first would hang both.
    const QByteArray reply = readAll(pipeEnds[0]);
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal, or one that left with 1 because its reply was not sent whole,
    // may have left a partial reply, so the reply is dropped even if it begins with 'R'.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.problem = QStringLiteral("the child ended abnormally (status %1)").arg(status);
        return result;
    }
    // Work that returns nothing still sends the single byte 'R', which tells it apart from a child
    // that sent no reply.
    if (reply.startsWith('R')) {
        result.ran = true;
        result.output = reply.mid(1);
    } else if (reply.startsWith('U')) {
        result.problem = QStringLiteral("cannot take on user %1: %2")
                             .arg(user.value_or(0))
                             .arg(QString::fromLocal8Bit(reply.mid(1)));
    } else {
        result.problem = QStringLiteral("the child sent nothing");
    }
    return result;
}
