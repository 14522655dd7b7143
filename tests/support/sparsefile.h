#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

/// A test file put together piece by piece: bytes written at given offsets, real zeros written
/// where asked, and holes (stretches the file system keeps no data for, which read as zeros)
/// wherever nothing is written, past the data with resize() or punched into it. Large files
/// made this way cost no disk.
class SparseFile {
public:
    enum class Opening {
        /// The file is made anew, empty.
        New,
        /// The file there is changed in place, as another program would change it.
        Existing,
    };

    /// Opens `path` for writing; a failure is reported to the running test.
    explicit SparseFile(const QString& path, Opening opening = Opening::New);
    ~SparseFile();
    SparseFile(const SparseFile&) = delete;
    SparseFile& operator=(const SparseFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }

    /// Each returns false (and reports to the running test) where the system refused.
    bool write(std::int64_t offset, const QByteArray& bytes);
    /// `count` zero bytes, written for real: data the file system keeps, not a hole.
    bool writeZeros(std::int64_t offset, std::int64_t count);
    /// Cuts the file at `size` or lengthens it with a hole.
    bool resize(std::int64_t size);
    /// Makes `count` bytes from `offset` a hole, keeping the size. False without a report where
    /// the file system cannot punch holes.
    bool punchHole(std::int64_t offset, std::int64_t count);

    /// Bytes of the file at `path` that lie in data as SEEK_DATA and SEEK_HOLE tell, or -1
    /// where they cannot; shows whether the holes of a test are holes.
    static std::int64_t dataBytes(const QString& path);

private:
    int fd_ = -1;
};
