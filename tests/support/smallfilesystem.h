#pragma once

#include <QString>
#include <QTemporaryDir>

/// A file system of its own of a few KiB (a tmpfs mounted on a temporary folder), for the prints
/// that meet a full disk. Mounting needs root; where it is refused, mounted() is false and
/// whyNot() says why. Unmounted with the object.
class SmallFileSystem {
public:
    explicit SmallFileSystem(long long bytes = 64 * 1024);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const QString& whyNot() const { return whyNot_; }
    QString path() const { return folder_.path(); }

    /// Takes every free byte with a file "voll" of its own, so that the next write fails with
    /// ENOSPC; false where the space could not be taken.
    bool fill() const;

private:
    QTemporaryDir folder_;
    bool mounted_ = false;
    QString whyNot_;
};
