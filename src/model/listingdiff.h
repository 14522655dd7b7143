#pragma once

#include "format/filelisting.h"

#include <span>
#include <vector>

/// How a shown listing becomes a new listing of the same folder in a few steps, so that the
/// entries that stayed keep their places (and a list keeps its current entry, its selection and
/// its scroll position with them).
namespace ListingDiff {

/// At `row` of the list as the steps before left it: `removed` entries go, then `inserted`
/// come in their place.
struct Step {
    int row = 0;
    int removed = 0;
    std::vector<FileListEntry> inserted;

    bool operator==(const Step&) const = default;
};

/// The steps from `shown` to `listed`, both in the listing's order (FileListing::lessByName).
/// Entries that came or went next to each other are one step; none where nothing changed.
std::vector<Step> between(std::span<const FileListEntry> shown,
                          std::span<const FileListEntry> listed);

}  // namespace ListingDiff
