// An allocator for short-lived buffers of many megabytes (the scratch lists of a tree
// build, a tree's leaf arrays). On this platform a first touch of a fresh 4 KiB page costs
// far more than filling it, so buffers of 4 MiB and more are aligned to 2 MiB and advised
// for transparent huge pages: one fault then maps 2 MiB. Smaller ones come from the
// ordinary heap. Where the advice is not available it is simply not given.
//
// Thread safety: as the global heap.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

template <class T>
class xLargeBufferAllocator
{
  public:
    using value_type = T;

    xLargeBufferAllocator() noexcept = default;
    template <class U>
    xLargeBufferAllocator(const xLargeBufferAllocator<U> &) noexcept
    {}

    T *allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLarge)
            return std::allocator<T>().allocate(n);
        const std::size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
        void *p = std::aligned_alloc(kHuge, rounded);
        if (!p)
            throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        madvise(p, rounded, MADV_HUGEPAGE); // advice only: a refusal leaves ordinary pages
#endif
        return static_cast<T *>(p);
    }

    void deallocate(T *p, std::size_t n) noexcept
    {
        if (n * sizeof(T) < kLarge)
            std::allocator<T>().deallocate(p, n);
        else
            std::free(p);
    }

    template <class U>
    bool operator==(const xLargeBufferAllocator<U> &) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const xLargeBufferAllocator<U> &) const noexcept
    {
        return false;
    }

  private:
    static constexpr std::size_t kHuge = std::size_t(2) << 20;
    static constexpr std::size_t kLarge = std::size_t(4) << 20;
};

template <class T>
using xLargeVector = std::vector<T, xLargeBufferAllocator<T>>;
