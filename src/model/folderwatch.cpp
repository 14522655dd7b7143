#include "model/folderwatch.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QTimer>

#include <sys/stat.h>

namespace {

QByteArray parentOf(const QByteArray& folder) {
    const qsizetype slash = folder.lastIndexOf('/');
    if (slash <= 0) {
        return QByteArrayLiteral("/");
    }
    return folder.left(slash);
}

}  // namespace

FolderWatch::FolderWatch(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    timer_->setInterval(kDelay);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &FolderWatch::seen);
    connect(timer_, &QTimer::timeout, this, &FolderWatch::changed);
}

FolderWatch::~FolderWatch() = default;

FolderWatch::Identity FolderWatch::identify(const QByteArray& nativePath) {
    struct stat info {};
    if (::stat(nativePath.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return {};
    }
    return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

void FolderWatch::watch(const QByteArray& nativeFolder) {
    timer_->stop();
    if (const QStringList watched = watcher_->directories(); !watched.isEmpty()) {
        watcher_->removePaths(watched);
    }
    folder_ = nativeFolder;
    parent_ = parentOf(nativeFolder);
    // Watched before it is listed, so no change falls between the two.
    watched_ = identify(folder_);
    watcher_->addPath(QFile::decodeName(folder_));
    if (parent_ != folder_) {
        watcher_->addPath(QFile::decodeName(parent_));
    }
}

void FolderWatch::rearm() {
    const QString folder = QFile::decodeName(folder_);
    const Identity now = identify(folder_);
    const bool watching = watcher_->directories().contains(folder);
    if (now != watched_ || !watching) {
        // The watch stays with the folder it was set on, which the path may no longer lead to.
        if (watching) {
            watcher_->removePath(folder);
        }
        if (now.exists) {
            watcher_->addPath(folder);
        }
        if (now != watched_) {
            watched_ = now;
            // What changed in the new folder between the listing and now.
            schedule();
        }
    }
    const QString parent = QFile::decodeName(parent_);
    if (parent_ != folder_ && !watcher_->directories().contains(parent)) {
        watcher_->addPath(parent);
    }
}

void FolderWatch::seen(const QString& path) {
    if (QFile::encodeName(path) == folder_ || identify(folder_) != watched_) {
        schedule();
    }
}

void FolderWatch::schedule() {
    // Not restarted by each change: a folder that keeps changing is still followed.
    if (!timer_->isActive()) {
        timer_->start();
    }
}
