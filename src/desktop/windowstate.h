#pragma once

#include "format/picturefile.h"

#include <cstdint>
#include <optional>

/// What the window keeps between a preview and the prints, for as long as it lives: only the
/// window writes it, from what each preview hands back.
struct WindowState {
    /// The file of the last click, selectedPath in both forms; empty until the first click.
    PictureFile picture;
    /// The row estimate of the last preview that got that far; empty until then.
    std::optional<std::int64_t> imageExtent;
    /// Data bits before the last nonzero data byte of a preview; never reset between files.
    std::int64_t lastInkBit = 0;

    /// imageExtent where empty counts as 0.
    std::int64_t imageExtentOrZero() const { return imageExtent.value_or(0); }
};
