#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <initializer_list>
#include <utility>

/// A temporary folder that test files are written into; removed with the object, also the
/// entries whose names are not valid UTF-8.
class FixtureFolder {
public:
    FixtureFolder();
    ~FixtureFolder();

    FixtureFolder(const FixtureFolder&) = delete;
    FixtureFolder& operator=(const FixtureFolder&) = delete;

    QString path() const { return dir_.path(); }
    QByteArray nativePath() const;
    /// Writes `bytes` to `name` in the folder and returns the file's full path.
    QString write(const QString& name, const QByteArray& bytes) const;
    /// The same for a name given as the system's bytes; returns the full path in those bytes.
    QByteArray writeNative(const QByteArray& nativeName, const QByteArray& bytes) const;
    /// A file of `size` bytes that costs no disk: all zero but for `header` at its start and
    /// the `inked` data bytes (positions counted from the first byte after the header). Returns
    /// the full path, or an empty text where the file system cannot hold the size.
    QString writeSparse(const QString& name, std::int64_t size, const QByteArray& header,
                        std::initializer_list<std::pair<std::int64_t, std::uint8_t>> inked) const;
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};
