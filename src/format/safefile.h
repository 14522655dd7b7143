#pragma once

#include "format/fileerror.h"
#include "format/result.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <functional>

/// Writes a whole file so that no reader ever sees it half written and a failure leaves nothing
/// behind: the data goes into a new temporary file in the same folder, is flushed to the disk,
/// and only then takes the file's name.
namespace SafeFile {

/// What becomes of a file that already has the name.
enum class Existing {
    /// It stays as it is, and the write fails (WriteFailed, systemError EEXIST). The check and
    /// the naming are one step, so a file that appears meanwhile is not replaced either.
    Keep,
    /// The new file takes its place in one step.
    Replace,
};

/// Writes `data` to the file `nativePath` (in the system's encoding). The file is made with
/// the usual rights (0666 less the umask). On failure, a WriteFailed error with the errno of
/// the step that failed; the temporary file is gone on every way out.
Result<void, FileError> write(const QByteArray& nativePath, QByteArrayView data, Existing existing);

/// The same for data made piece by piece, so that it never has to be held whole: `produce(fd)`
/// writes it to the temporary file (with writeAll) and returns 0, or the errno of the step that
/// failed; for a failure of its own (the data could not be made) it returns ECANCELED and keeps
/// the reason itself. Whatever fails, the temporary file is gone and the name untouched.
Result<void, FileError> writeStreamed(const QByteArray& nativePath, Existing existing,
                                      const std::function<int(int fd)>& produce);

/// Writes all of `data` to the open descriptor `fd`, going on after interrupted and short
/// writes; false, with errno set, where a write fails.
bool writeAll(int fd, QByteArrayView data);

/// Reads up to `count` bytes at `offset` of the open descriptor `fd` into `into`, going on
/// after interrupted and short reads: fewer only at the end of the file. -1, with errno set,
/// where a read fails.
std::int64_t readAll(int fd, void* into, std::int64_t count, std::int64_t offset);

}  // namespace SafeFile
