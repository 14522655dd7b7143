#pragma once

#include <cstddef>
#include <cstdint>

/// A buffer of bytes that starts on a page boundary and spans whole pages, for the reads of a
/// file: the system copies from its page cache into such a buffer at full speed, while a buffer
/// a few bytes past a boundary (where a plain allocation of a large block starts) is copied into
/// several times slower. The bytes are not cleared.
class PageBuffer {
public:
    PageBuffer() = default;
    explicit PageBuffer(std::size_t size) { resize(size); }
    ~PageBuffer();
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;
    PageBuffer(PageBuffer&& other) noexcept;
    PageBuffer& operator=(PageBuffer&& other) noexcept;

    /// The system's page size.
    static std::size_t pageSize();
    /// `size` rounded up to whole pages.
    static std::size_t wholePages(std::size_t size);

    /// Makes the buffer hold at least `size` bytes; what it held is lost when it has to grow.
    void resize(std::size_t size);
    /// Gives the memory back.
    void release();

    std::uint8_t* data() { return data_; }
    const std::uint8_t* data() const { return data_; }
    /// Whole pages; at least the size asked for.
    std::size_t size() const { return size_; }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};
