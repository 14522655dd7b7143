#pragma once

#include <QByteArray>
#include <QObject>

#include <chrono>
#include <cstdint>

class QFileSystemWatcher;
class QTimer;

/// Tells when the folder at a path may list differently: its entries changed, or the path now
/// leads to another folder (the folder was renamed away and a new one made in its place,
/// removed and made again) or to none. It watches the folder and the folder's parent, and a
/// burst of changes is told once.
///
/// After each listing the owner calls rearm(), whether the listing worked or not: the watch
/// then follows the folder the path leads to now.
class FolderWatch : public QObject {
    Q_OBJECT

public:
    /// Changes come in bursts (a copy of many files, a program saving through a temporary
    /// file): changed() comes once the first change is this old.
    static constexpr std::chrono::milliseconds kDelay{200};

    explicit FolderWatch(QObject* parent = nullptr);
    ~FolderWatch() override;

    /// Follows `nativeFolder` (in the system's encoding) from now on, instead of the folder
    /// before.
    void watch(const QByteArray& nativeFolder);
    /// Watches the folder the path leads to now; where that is another folder than the one
    /// watched until now, changed() comes once more, for what changed in between.
    void rearm();

signals:
    void changed();

private:
    /// Which folder a path leads to: device and inode, or none.
    struct Identity {
        bool exists = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const Identity&) const = default;
    };
    static Identity identify(const QByteArray& nativePath);

    void seen(const QString& path);
    void schedule();

    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* timer_ = nullptr;
    QByteArray folder_;
    QByteArray parent_;
    /// The folder the watch is on.
    Identity watched_;
};
