/*
 * Reads a folder on a second thread and hands the result over once.
 */
#include "format/backgroundlisting.h"

#include <utility>

BackgroundListing::BackgroundListing(QByteArray nativeFolder)
    : folder_(std::move(nativeFolder)), stamp_(FolderStamp::of(folder_)) {
    // The thread gets its own copy of the path and does not touch this object.
    result_ =
        std::async(std::launch::async, [folder = folder_] { return FileListing::list(folder); });
}

BackgroundListing::~BackgroundListing() {
    if (result_.valid()) {
        result_.wait();
    }
}

Result<std::vector<FileListEntry>, FileError> BackgroundListing::take() {
    return result_.get();
}
