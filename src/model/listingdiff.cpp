#include "model/listingdiff.h"

namespace ListingDiff {

std::vector<Step> between(std::span<const FileListEntry> shown,
                          std::span<const FileListEntry> listed) {
    std::vector<Step> steps;
    // Walked side by side: `old` counts the shown entries passed, `row` their place in the
    // list as the steps so far leave it.
    std::size_t old = 0;
    std::size_t next = 0;
    int row = 0;
    while (next < listed.size()) {
        const FileListEntry& entry = listed[next];
        // Shown entries that sort before this one are gone.
        std::size_t gone = 0;
        while (old + gone < shown.size()) {
            const FileListEntry& before = shown[old + gone];
            if (before.nativeName == entry.nativeName || FileListing::lessByName(entry, before)) {
                break;
            }
            ++gone;
        }
        old += gone;
        if (old < shown.size() && shown[old].nativeName == entry.nativeName) {
            if (gone > 0) {
                steps.push_back({row, static_cast<int>(gone), {}});
            }
            ++old;
            ++next;
            ++row;
            continue;
        }
        // New entries up to the next shown one.
        std::size_t end = next + 1;
        if (old < shown.size()) {
            const FileListEntry& kept = shown[old];
            while (end < listed.size() && listed[end].nativeName != kept.nativeName &&
                   FileListing::lessByName(listed[end], kept)) {
                ++end;
            }
        } else {
            end = listed.size();
        }
        steps.push_back({row, static_cast<int>(gone),
                         std::vector<FileListEntry>(listed.begin() + static_cast<long>(next),
                                                    listed.begin() + static_cast<long>(end))});
        row += static_cast<int>(end - next);
        next = end;
    }
    if (old < shown.size()) {
        steps.push_back({row, static_cast<int>(shown.size() - old), {}});
    }
    return steps;
}

}  // namespace ListingDiff
