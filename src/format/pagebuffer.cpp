/*
 * Owns a page-aligned block that grows by being freed and allocated anew, and that a move hands
 * over, leaving the source empty.
 */
#include "format/pagebuffer.h"

#include <unistd.h>

#include <new>
#include <utility>

std::size_t PageBuffer::pageSize() {
    static const std::size_t size = [] {
        const long page = ::sysconf(_SC_PAGESIZE);
        return page > 0 ? static_cast<std::size_t>(page) : std::size_t{4096};
    }();
    return size;
}

std::size_t PageBuffer::wholePages(std::size_t size) {
    const std::size_t page = pageSize();
    // With 4096-byte pages, 5000 becomes 9095 / 4096 = 2 pages, 8192 bytes; 4096 stays 4096.
    return (size + page - 1) / page * page;
}

PageBuffer::~PageBuffer() {
    release();
}

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
    // Without this test, moving a buffer onto itself would free its own block.
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void PageBuffer::resize(std::size_t size) {
    if (size <= size_ && data_ != nullptr) {
        return;
    }
    release();
    // A request for 0 bytes still gets one page.
    size_ = wholePages(size == 0 ? 1 : size);
    data_ = static_cast<std::uint8_t*>(::operator new (size_, std::align_val_t{pageSize()}));
}

void PageBuffer::release() {
    // The alignment must match the one given to operator new.
    if (data_ != nullptr) {
        ::operator delete (data_, std::align_val_t{pageSize()});
        data_ = nullptr;
    }
    size_ = 0;
}
