#pragma once

/// How the data bytes of a text graphic are laid out into picture rows.
enum class RowLayout {
    /// Every data record is one row of 16 bytes (128 dots); record r is row r − 2.
    RecordRows,
    /// The data bytes form one stream across record borders; a row holds rowBytes bytes.
    /// A rowBytes of 0 never closes a row.
    FlowingRows,
};
