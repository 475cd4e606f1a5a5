/*
 * Checks the named scratch memory that document objects reuse between calls. The first request for
 * a key creates the plane, array or record and later ones return the same object. Planes are keyed
 * by name and element type, arrays by name alone, and records sit in a map of their own. Planes
 * and arrays are lent as raw pointers, whereas records are reference counted and can outlive the
 * manager.
 */
#include "document/scriptablebuffers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace test_scriptablebuffers {

using namespace Nuvra::DataStorage;
using Nuvra::Detail::SizeT;
using BufferMgr = Nuvra::Document::Scriptable::tBufferMgr<PixelPlane>;

TEST(ScratchPlanes, OnePlanePerNameAndElementType)
{
    BufferMgr mgr;
    const ChannelSet gray { ChGray };
    PixelPlane* p8 = mgr.Get(QStringLiteral("work"), TypeU8, SizeT<int>(10, 10), gray, true);
    PixelPlane* p16 = mgr.Get(QStringLiteral("work"), TypeU16, SizeT<int>(10, 10), gray, true);
    EXPECT_NE(p8, p16);
    EXPECT_EQ(p8->channelType(ChGray), TypeU8);
    EXPECT_EQ(p16->channelType(ChGray), TypeU16);
    EXPECT_EQ(mgr.Get(QStringLiteral("work"), TypeU8, SizeT<int>(10, 10), gray, true), p8);
    // A type without a suffix keys by the bare name, apart from the typed ones.
    EXPECT_NE(mgr.Get(QStringLiteral("work"), TypeDouble, SizeT<int>(10, 10), gray, true), p8);
}

TEST(ScratchPlanes, SizeFollowsTheRequest)
{
    struct Case
    {
        const char* name;
        SizeT<int> have, asked;
        bool exact;
        SizeT<int> expected;
    };
    // Without exact, each axis takes the larger of both sizes: 100x50 asked for 80x80 becomes
    // 100x80. With exact, the request is taken as it is, even if smaller.
    const Case cases[] = {
        { "grows on the short axis only", { 100, 50 }, { 80, 80 }, false, { 100, 80 } },
        { "larger plane kept", { 100, 50 }, { 20, 20 }, false, { 100, 50 } },
        { "exact shrinks", { 100, 50 }, { 20, 20 }, true, { 20, 20 } },
        { "exact grows", { 100, 50 }, { 120, 60 }, true, { 120, 60 } },
    };
    for (const Case& c : cases) {
        BufferMgr mgr;
        const ChannelSet gray { ChGray };
        mgr.Get(QStringLiteral("p"), TypeFloat, c.have, gray, true);
        const PixelPlane* plane = mgr.Get(QStringLiteral("p"), TypeFloat, c.asked, gray, c.exact);
        EXPECT_EQ(plane->size(), c.expected) << c.name;
        EXPECT_EQ(plane->channelReadOnly(ChGray)->size(), c.expected) << c.name;
    }
}

TEST(ScratchPlanes, MissingChannelsAreAdded)
{
    BufferMgr mgr;
    mgr.Get(QStringLiteral("p"), TypeU8, SizeT<int>(8, 8), ChannelSet { ChGray }, false);
    const PixelPlane* plane
        = mgr.Get(QStringLiteral("p"), TypeU8, SizeT<int>(8, 8), ChannelSet { ChGray, ChAlpha }, false);
    EXPECT_TRUE(plane->hasChannel(ChGray));
    EXPECT_TRUE(plane->hasChannel(ChAlpha));
    EXPECT_EQ(plane->channelType(ChAlpha), TypeU8);
}

TEST(ScratchBuffers, GrowOnlyAndKeepTheirMemory)
{
    BufferMgr mgr;
    float* big = mgr.Get<float>(QStringLiteral("b"), 20);
    for (int i = 0; i < 20; ++i)
        big[i] = float(i);
    float* small = mgr.Get<float>(QStringLiteral("b"), 10);
    EXPECT_EQ(small, big);
    // The name is the key whatever the element type: the same 80 bytes.
    auto* bytes = mgr.Get<unsigned char>(QStringLiteral("b"), 80);
    EXPECT_EQ(static_cast<void*>(bytes), static_cast<void*>(big));
    // 16000 bytes exceed the 80 asked for so far, so the block may move; the earlier pointers must
    // not be used after this, but the contents are carried over.
    float* grown = mgr.Get<float>(QStringLiteral("b"), 4000);
    EXPECT_EQ(grown[19], 19.0f);
}

TEST(ScratchBuffers, ImpossibleSizesThrowAndKeepTheOldMemory)
{
    BufferMgr mgr;
    double* before = mgr.Get<double>(QStringLiteral("b"), 4);
    before[3] = 1.5;
    // The byte count, this many elements times sizeof(double), does not fit size_t. It must be
    // refused rather than wrap to a smaller block, and before the old one is given up.
    EXPECT_THROW(mgr.Get<double>(QStringLiteral("b"), std::numeric_limits<std::size_t>::max()), std::bad_alloc);
    EXPECT_EQ(mgr.Get<double>(QStringLiteral("b"), 4), before);
    EXPECT_EQ(before[3], 1.5);
}

TEST(ScratchBuffers, SwapExchangesContents)
{
    BufferMgr a, b;
    PixelPlane* plane = a.Get(QStringLiteral("p"), TypeU8, SizeT<int>(4, 4), ChannelSet { ChGray }, true);
    float* memory = a.Get<float>(QStringLiteral("f"), 4);
    // Swap exchanges the stores without copying, so the pointers taken from a stay valid and are
    // found through b.
    a.Swap(b);
    EXPECT_EQ(b.Get(QStringLiteral("p"), TypeU8, SizeT<int>(4, 4), ChannelSet { ChGray }, true), plane);
    EXPECT_EQ(b.Get<float>(QStringLiteral("f"), 4), memory);
    // b still holds the old block, so a has to allocate another and the addresses cannot match.
    EXPECT_NE(a.Get<float>(QStringLiteral("f"), 4), memory);
}

struct Table : Nuvra::RefCounted<Nuvra::MultiThreadedLocks>
{
    // A 7 marks a newly created record; the test writes 9 to recognise the one it has used.
    int value = 7;
};

TEST(ScratchRecords, SharedByNameApartFromArraysAndOutliveTheManager)
{
    Nuvra::SmartPtr<Table> kept;
    {
        BufferMgr a, b;
        Nuvra::SmartPtr<Table> first = a.Get<Table>(QStringLiteral("t"));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->value, 7);
        first->value = 9;
        EXPECT_EQ(a.Get<Table>(QStringLiteral("t")).get(), first.get());
        EXPECT_NE(a.Get<Table>(QStringLiteral("u")).get(), first.get());
        // The same name in the arrays map is another entry.
        EXPECT_NE(static_cast<void*>(a.Get<int>(QStringLiteral("t"), 4)), static_cast<void*>(first.get()));
        a.Swap(b);
        EXPECT_EQ(b.Get<Table>(QStringLiteral("t")).get(), first.get());
        EXPECT_EQ(a.Get<Table>(QStringLiteral("t"))->value, 7);
        kept = b.Get<Table>(QStringLiteral("t"));
    }
    // Both managers and first are gone, so kept holds the sole reference.
    EXPECT_EQ(kept->refCount(), 1);
    EXPECT_EQ(kept->value, 9);
}

} // namespace test_scriptablebuffers
