#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

/// The content stream of a one-page PDF, as written and inflated, and the deflate that wrote
/// it: the floor of a print's time, for its engine deflates the page's content once at least.
class PageStream {
public:
    /// The one content stream of the only page of the PDF file `path`; nothing where the PDF
    /// cannot be read, has another number of pages, or its page content is no single
    /// deflated stream.
    static std::optional<PageStream> ofOnlyPage(const QString& path);

    /// The content as the PDF holds it, deflated.
    const std::string& deflated() const { return deflated_; }
    /// The same content inflated: what the engine deflated.
    const std::string& inflated() const { return inflated_; }

    /// Deflates inflated() into `out` as Qt's PDF engine deflates a page's content (zlib's
    /// default level, in one go); the bytes written, 0 where zlib failed. `out` is grown to
    /// the most the deflate can take once and reused.
    std::size_t deflateOnce(std::vector<unsigned char>& out) const;

private:
    std::string deflated_;
    std::string inflated_;
};
