#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

/// The state that the preview and the print commands share for as long as the window lives.
struct WindowState {
    /// Full path of the last file clicked; empty until the first click.
    QString selectedPath;
    /// The same path in the system's own encoding, for opening it: a file name that is not valid
    /// UTF-8 keeps its bytes here, where the text above can only show it.
    QByteArray selectedNativePath;
    /// The row estimate of the last preview that got that far; empty until then.
    std::optional<std::int64_t> imageExtent;
    /// Data bits before the last nonzero data byte of a preview; never reset between files.
    std::int64_t lastInkBit = 0;
    /// 1: the print commands show the printer dialog first.
    std::int16_t printerChoice = 0;

    /// imageExtent where empty counts as 0.
    std::int64_t imageExtentOrZero() const { return imageExtent.value_or(0); }
};
