#pragma once

#include "format/rowlayout.h"

#include <QString>

/// The last three characters of a file's path, compared exactly (case included): "sty" and "kif"
/// are FlowingRows, everything else ("dov", "arb", "kle", "STY", …) RecordRows.
class KindTag {
public:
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
