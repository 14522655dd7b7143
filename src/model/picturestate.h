#pragma once

#include "format/picturefile.h"

#include <cstdint>
#include <optional>

/// What travels from a preview to the prints, for as long as the window lives: only the
/// picture model writes it, from what each preview hands back.
struct PictureState {
    /// The chosen file, selectedPath in both forms; empty until the first click and again once
    /// the chosen file has left the list.
    PictureFile picture;
    /// The row estimate of the last preview that got that far; empty until then.
    std::optional<std::int64_t> imageExtent;
    /// Data bits before the last nonzero data byte of a preview; never reset between files.
    std::int64_t lastInkBit = 0;

    /// imageExtent where empty counts as 0.
    std::int64_t imageExtentOrZero() const { return imageExtent.value_or(0); }
};
