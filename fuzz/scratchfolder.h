#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

/// The temporary folder that a fuzz target writes its inputs into as files. It is made once per
/// process, because a fuzzer runs many thousand inputs a second, and removed when the process
/// ends normally.
class ScratchFolder {
public:
    static ScratchFolder& forProcess();

    const QString& path() const { return path_; }
    /// Writes `size` bytes to the file `name` in the folder, replacing what it held before, and
    /// returns the file's full path in the system's encoding.
    QByteArray write(const QString& name, const std::uint8_t* data, std::size_t size);

private:
    ScratchFolder();

    QTemporaryDir dir_;
    QString path_;
};
