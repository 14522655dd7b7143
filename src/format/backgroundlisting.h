#pragma once

#include "format/fileerror.h"
#include "format/filelisting.h"
#include "format/folderstamp.h"
#include "format/result.h"

#include <QByteArray>

#include <future>
#include <optional>
#include <vector>

/// A folder's listing read on a thread of its own from the moment it is made, so that a start
/// reads the folder while the display and the fonts are set up, not after. The folder's stamp is
/// taken before the read begins: where it still holds when the listing is taken, nothing came or
/// went in the meantime.
class BackgroundListing {
public:
    explicit BackgroundListing(QByteArray nativeFolder);
    /// Waits for a read not taken.
    ~BackgroundListing();
    BackgroundListing(const BackgroundListing&) = delete;
    BackgroundListing& operator=(const BackgroundListing&) = delete;

    const QByteArray& folder() const { return folder_; }
    const FolderStamp& stamp() const { return stamp_; }
    /// Whether the listing has not been taken yet.
    bool pending() const { return result_.valid(); }
    /// The listing, once it is read (FileListing::list's result); only once.
    Result<std::vector<FileListEntry>, FileError> take();

private:
    QByteArray folder_;
    FolderStamp stamp_;
    std::future<Result<std::vector<FileListEntry>, FileError>> result_;
};
