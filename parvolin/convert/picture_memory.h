#pragma once
// Memory for whole pictures. A JPEG header may claim up to 65500 x 65500
// pixels, gigabytes per buffer. calloc takes such blocks straight from the
// kernel as zero pages, so nothing is touched before the decoder writes
// it (a vector would fill it with zeros first), and a block that cannot be
// had is reported as std::bad_alloc, also by sanitizer runtimes whose
// operator new would stop the process instead.

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

namespace parvolin {

template <class T>
struct picture_allocator {
    using value_type = T;

    picture_allocator() = default;
    template <class U>
    picture_allocator(const picture_allocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
        void* block = std::calloc(count == 0 ? 1 : count, sizeof(T));
        if (!block) throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t) noexcept { std::free(block); }

    // calloc has zeroed the block already; writing zeros again would touch
    // every page.
    template <class U>
    void construct(U* element) noexcept {
        ::new (static_cast<void*>(element)) U;
    }

    friend bool operator==(const picture_allocator&, const picture_allocator&) = default;
};

template <class T>
using picture_memory = std::vector<T, picture_allocator<T>>;

// a x b x c, or std::bad_alloc when no block of that size can exist: the
// product leaves size_t or exceeds what one object may span.
inline std::size_t checked_size(std::size_t a, std::size_t b, std::size_t c) {
    std::size_t product = 0;
    if (__builtin_mul_overflow(a, b, &product) || __builtin_mul_overflow(product, c, &product) ||
        product > static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max())) {
        throw std::bad_alloc();
    }
    return product;
}

}  // namespace parvolin
