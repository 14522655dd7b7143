#pragma once

#include "format/rowlayout.h"

#include <QString>

#include <array>

/// The last three characters of a file's path, compared exactly (case included): "sty" and "kif"
/// are FlowingRows, everything else ("dov", "arb", "kle", "STY", …) RecordRows.
class KindTag {
public:
    /// The extensions of the files the list shows, matched without regard to case.
    static constexpr std::array<const char*, 5> kListedExtensions = {"dov", "arb", "sty", "kle",
                                                                     "kif"};

    explicit KindTag(QString text);

    /// The tag of a full path or file name: its last three characters.
    static KindTag fromPath(const QString& path);

    const QString& text() const { return text_; }
    RowLayout layout() const;
    /// "kle" files estimate their rows from the bit count instead of rowBytes.
    bool isKle() const;

private:
    QString text_;
};
