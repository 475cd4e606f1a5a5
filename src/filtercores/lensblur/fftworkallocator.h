#pragma once

// Allocator for the FFT workers' large work arrays. Elements are left uninitialised: every array
// is written in full before it is read, so a zero fill would only cost time, and on the pool's
// thread it would delay the start of every worker. The first write then faults the pages in on
// the worker's own thread. Blocks of at least one huge page are aligned to huge pages and marked
// for them (a hint the kernel may refuse). Clearing 2 MiB pages costs more system time at the
// first touch, but the transforms' passes across the rows step 16 KiB and more, a small page per
// step: on small pages the soft kernels' runs spent 10-20 % more user time and took 15-30 % longer.
//
// For trivially constructible element types only: a vector's resize then leaves new elements as
// they are.

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace Nuvra::Document::Filters {

// Size and alignment of a transparent huge page on x86-64 Linux.
inline constexpr std::size_t FftHugePageBytes = std::size_t(2) << 20;

template <class T> class FftWorkAllocator
{
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);

public:
    using value_type = T;

    FftWorkAllocator() noexcept = default;
    template <class U> FftWorkAllocator(const FftWorkAllocator<U>&) noexcept { }

    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < FftHugePageBytes)
            return static_cast<T*>(::operator new(bytes, std::align_val_t(alignof(T))));
        if (bytes > std::size_t(-1) - FftHugePageBytes)
            throw std::bad_alloc();
        const std::size_t rounded = (bytes + FftHugePageBytes - 1) / FftHugePageBytes * FftHugePageBytes;
        void* p = ::operator new(rounded, std::align_val_t(FftHugePageBytes));
        madvise(p, rounded, MADV_HUGEPAGE);
        return static_cast<T*>(p);
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < FftHugePageBytes)
            ::operator delete(p, std::align_val_t(alignof(T)));
        else
            ::operator delete(p, std::align_val_t(FftHugePageBytes));
    }

    // Default construction leaves the element uninitialised; other forms construct as usual.
    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <class U> bool operator==(const FftWorkAllocator<U>&) const noexcept { return true; }
};

} // namespace Nuvra::Document::Filters
