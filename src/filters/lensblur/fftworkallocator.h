#pragma once

// Allocator for the FFT workers' large work arrays. Elements are left uninitialised: every array
// is written in full before it is read, so a zero fill would only cost time, and on the pool's
// thread it would delay the start of every worker. The first write then faults the pages in on
// the worker's own thread. The arrays are not advised for transparent huge pages: with every
// worker faulting its own tens of megabytes at once, clearing 2 MiB pages cost about twice the
// system time of small pages, and the soft kernels' runs paid for it.
//
// For trivially constructible element types only: a vector's resize then leaves new elements as
// they are.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace Nuvra::Document::Filters {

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
        return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
    }

    void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, std::align_val_t(alignof(T))); }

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
