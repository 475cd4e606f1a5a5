// Conversions must not allocate. This file replaces the global allocation functions of the test
// executable to count calls; every form is replaced (plain, array, nothrow, sized, aligned), all
// on malloc/free, so allocation and release always match under the address sanitizer as well.

#include "cmm/converters/dynamicprocessing.h"
#include "cmm/converters/staticprocessing.h"
#include "cmm/converters/xformprocessing.h"

#include "cmm/converters/processingtestutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Counts every allocation in the process, including those of the test framework, so tests compare
// two readings taken close together and never the absolute value. Relaxed order is enough, since
// no other data depends on the counter.
std::atomic<long> g_allocations { 0 };

// Counts the call even if it then fails. A size of 0 becomes 1, because malloc(0) may return null
// while operator new must return a distinct pointer.
void* CountedAlloc(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// aligned_alloc wants a valid alignment and a size that is a multiple of it, so small alignments
// are raised to that of a pointer and the size is rounded up: 100 bytes at 64 become (100 + 63) /
// 64 * 64 = 128. A size of 0 asks for one whole alignment unit.
void* CountedAlignedAlloc(std::size_t size, std::align_val_t align)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = std::size_t(align) < sizeof(void*) ? sizeof(void*) : std::size_t(align);
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return CountedAlloc(size);
}
void* operator new[](std::size_t size)
{
    return CountedAlloc(size);
}
// The nothrow forms report failure by returning null. They are noexcept, so a bad_alloc that
// escaped would end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return CountedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return CountedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align)
{
    return CountedAlignedAlloc(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align)
{
    return CountedAlignedAlloc(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    try {
        return CountedAlignedAlloc(size, align);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    try {
        return CountedAlignedAlloc(size, align);
    } catch (...) {
        return nullptr;
    }
}

// free accepts blocks from malloc and aligned_alloc alike and ignores null, so every delete form
// has the same body and needs neither size nor alignment.
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(p);
}

using namespace Nuvra::CMM;
using namespace Nuvra::DataStorage;
using Nuvra::SmartPtr;
using Nuvra::Test::RecordXForm;

// Guards the test below: if the replacements were not linked in, the counter would stand still and
// a result of 0 would prove nothing. The vector object and its buffer make two allocations.
TEST(ProcessingAllocation, CountingWorks)
{
    const long before = g_allocations.load();
    auto* v = new std::vector<int>(100);
    // The compiler may drop a new/delete pair whose memory nothing else sees.
    asm volatile("" : : "g"(v) : "memory");
    delete v;
    EXPECT_GE(g_allocations.load() - before, 2);
}

TEST(ProcessingAllocation, DoAllocatesNothing)
{
    struct Case
    {
        unsigned in, out;
        bool wantStatic;
    };
    // The last column tells which kind of converter is expected: a static one, or the general
    // cDefCMMProcessing.
    const Case cases[] = {
        { FMT_RGBA_8, FMT_CMYK_8, true },
        { FMT_Lab_FLT, 0x40098, true },
        { FMT_BGRA_8, FMT_RGBA_16, false },
        { FMT_Lab_FLT, FMT_Lab_16, false },
        { MakeFormat(CMMCS_Gray, 1, 2, 0, true, true), FMT_GRAYA_8, false },
    };
    // Every input byte is 100, so the 64 pixels of a run are identical, which the call count below
    // depends on.
    std::vector<unsigned char> in(4096, 100), out(4096);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.in << " -> 0x" << c.out);
        SmartPtr<RecordXForm> x(new RecordXForm(c.in, c.out));
        const cProcessing::ptr_t image = GetXFormProcessing(x.get());
        ASSERT_TRUE(image);
        // The cast gives null for any converter that is not a cDefCMMProcessing, and that is how a
        // static one is recognised.
        EXPECT_EQ(dynamic_cast<const cDefCMMProcessing*>(image.get()) == nullptr, c.wantStatic);
        const cInternalProcessing engine(*x);

        // The transform, converter and engine are built before this reading, since creating them
        // may allocate. Only the two Do calls lie between the readings.
        const long before = g_allocations.load();
        image->Do(in.data(), out.data(), 64);
        // The engine evaluates each of the 64 pixels. Together with the image converter that makes
        // 1 + 64 = 65 calls for a static one and 64 + 64 = 128 otherwise.
        engine.Do(in.data(), out.data(), 64);
        EXPECT_EQ(g_allocations.load() - before, 0);
        // Both converted: the static one evaluates the run of equal pixels once.
        EXPECT_EQ(x->Calls(), c.wantStatic ? 65 : 128);
    }
    SmartPtr<RecordXForm> x(new RecordXForm(FMT_GRAY_16, FMT_BGR_8));
    const cProcessing::ptr_t texture = GetTextureProcessing(x.get());
    ASSERT_TRUE(texture);
    const long before = g_allocations.load();
    texture->Do(in.data(), out.data(), 64);
    EXPECT_EQ(g_allocations.load() - before, 0);
}
