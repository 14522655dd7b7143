#pragma once

#include <QByteArray>

#include <functional>
#include <optional>
#include <vector>

/// Joins pages of a finished PDF of Qt's writer into sheets, by an update appended to the file:
/// each sheet becomes one page whose content is the content streams of its pages in order, each
/// in a graphics state of its own, with the resources of all of them. A page painted in parts
/// this way looks as if painted at once, while the writer held only one part at a time.
class PdfPageJoin {
public:
    /// Reads `size` bytes of the PDF from `offset` on (fewer at its end).
    using ReadAt = std::function<QByteArray(qint64 offset, qint64 size)>;

    /// The bytes to append to the PDF of `size` bytes that `read` reads, so that its pages, in
    /// groups of `pagesPerSheet` (in order, adding up to its page count), become one page each;
    /// nothing where the file is not laid out as the writer writes it.
    static std::optional<QByteArray> update(const ReadAt& read, qint64 size,
                                            const std::vector<int>& pagesPerSheet);
};
