/*
 * Exercises PixelPlane, which holds channels by code and shares them between planes. Sharing has
 * three levels: holders share a plane record, planes share channel objects, and channels share
 * tiles. exclusiveData, channelReadWrite and a write into the channel separate one level each, in
 * that order, so the tests compare pointers to see which level was undone and read single elements
 * for content. A pointer from channelReadOnly names the object held at that moment, and a later
 * request for a writable channel may put another object in the slot.
 */
#include "datastorage/plane/datapalette.h"
#include "datastorage/plane/pixelplane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace test_pixelplane {

using namespace Nuvra;
using namespace Nuvra::DataStorage;

namespace {

const ChannelSet RGB { ChRed, ChGreen, ChBlue };
const ChannelSet RGBA { ChRed, ChGreen, ChBlue, ChAlpha };

// Element (x, y) of a channel, as raw bytes widened to 64 bits (enough for every numeric type).
std::uint64_t elementAt(const DataChannel& channel, int x, int y)
{
    // Zeroed first because getData fills only the element's own bytes. On a little-endian machine
    // these are the low bytes, so a 16-bit 1234 reads back as 1234.
    std::uint64_t v = 0;
    getData(channel, RectT<int>(x, y, x + 1, y + 1), &v, sizeof v);
    return v;
}

void fillChannel(DataChannel& channel, const RectT<int>& rect, std::uint64_t value)
{
    // The channel takes an element of its own type from the start of the 64-bit value, which gives
    // the intended number in little-endian order.
    channel.fillRect(rect, &value);
}

// True when both channels hold the very same tile objects.
bool sharesAllTiles(const DataChannel& a, const DataChannel& b)
{
    // Equal counts come first, so that each index below is valid for both channels.
    if (a.tileCount() != b.tileCount())
        return false;
    for (int i = 0; i < a.tileCount(); ++i)
        if (a.pointer_by_number(i) != b.pointer_by_number(i))
            return false;
    return true;
}

TEST(PixelPlane, DefaultPlaneIsEmpty)
{
    PixelPlane plane;
    EXPECT_EQ(plane.size(), SizeT<int>(0, 0));
    EXPECT_EQ(plane.channelCount(), 0);
    // Code 0 asks for the type common to the whole plane and not for a channel.
    EXPECT_EQ(plane.channelType(0), 0);
    EXPECT_TRUE(plane.palette().isNull());
    EXPECT_TRUE(plane.profile().isNull());
    EXPECT_EQ(plane.channelReadOnly(ChRed), nullptr);
}

TEST(PixelPlane, ConstructionFromSetGivesZeroChannelsOfTheSize)
{
    SmartPtr<CMM::cProfile> profile(new CMM::cProfile);
    PixelPlane plane(RGB, TypeU16, SizeT<int>(130, 65), profile);
    EXPECT_EQ(plane.channelCount(), 3);
    EXPECT_EQ(plane.channelType(0), TypeU16);
    // Tiles are 64 elements wide and high: 130 = 64 + 64 + 2 needs three across, and 65 = 64 + 1
    // needs two down.
    EXPECT_EQ(plane.tilesAcross(), 3);
    EXPECT_EQ(plane.tilesDown(), 2);
    EXPECT_EQ(plane.profile().get(), profile.get());
    for (Channel c : RGB) {
        const DataChannel* ch = plane.channelReadOnly(c);
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(ch->size(), SizeT<int>(130, 65));
        EXPECT_EQ(ch->channelType(), TypeU16);
        EXPECT_TRUE(ch->isMonotone(nullptr));
        // The last element lies in the partly used corner tile.
        EXPECT_EQ(elementAt(*ch, 129, 64), 0u);
    }
    EXPECT_FALSE(plane.hasChannel(ChAlpha));

    PixelPlane empty(ChannelSet(), TypeU16, SizeT<int>(10, 10), nullptr);
    EXPECT_EQ(empty.channelCount(), 0);
    // A plane built without channels still remembers the type it was given, unlike a default
    // plane, whose common type is 0.
    EXPECT_EQ(empty.channelType(0), TypeU16);
}

TEST(PixelPlane, ConstructionFromFormatFollowsDescriptors)
{
    PixelFormat format;
    format.addChannel(ChRed, TypeU8);
    format.addChannel(ChNone, TypeU16); // skipped bytes make no channel
    format.addChannel(ChGreen, TypeU8);
    format.addChannel(ChRed, TypeFloat); // a repeated code converts the channel
    // Red is first made as U8 and then converted by the later Float entry, so four descriptors
    // leave two channels, and these differ in type.
    PixelPlane plane(format, SizeT<int>(20, 10), nullptr);
    EXPECT_EQ(plane.channelCount(), 2);
    EXPECT_EQ(plane.channelType(ChRed), TypeFloat);
    EXPECT_EQ(plane.channelType(ChGreen), TypeU8);
    EXPECT_EQ(plane.channelType(0), 0);
    EXPECT_FALSE(plane.hasChannel(ChNone));

    PixelPlane uniform(PixelFormat(RGBA, TypeU16), SizeT<int>(20, 10), nullptr);
    EXPECT_EQ(uniform.channelCount(), 4);
    EXPECT_EQ(uniform.channelType(0), TypeU16);
}

TEST(PixelPlane, CommonTypeFollowsAddAndDrop)
{
    PixelPlane plane(RGB, TypeU8, SizeT<int>(70, 70), nullptr);
    EXPECT_EQ(plane.channelCount(), 3);
    EXPECT_EQ(plane.channelType(0), TypeU8);
    plane.addChannel(ChAlpha, TypeFloat);
    EXPECT_EQ(plane.channelCount(), 4);
    EXPECT_EQ(plane.channelType(0), 0);
    EXPECT_EQ(plane.channelType(ChAlpha), TypeFloat);
    // Alpha is not a colour channel, so its Float type does not count here.
    EXPECT_EQ(plane.colorChannelType(), TypeU8);
    plane.dropChannel(ChAlpha);
    EXPECT_EQ(plane.channelCount(), 3);
    // Dropping the one Float channel lets the common type be worked out again from the three U8
    // channels.
    EXPECT_EQ(plane.channelType(0), TypeU8);
    EXPECT_EQ(plane.channelType(ChMask), 0);

    // Re-adding with the same type changes nothing, not even the object.
    const DataChannel* red = plane.channelReadOnly(ChRed);
    plane.addChannel(ChRed, TypeU8);
    EXPECT_EQ(plane.channelReadOnly(ChRed), red);

    // Converting keeps the content (255 becomes 65535) and never restores the common type.
    fillChannel(*plane.channelReadWrite(ChRed), RectT<int>(0, 0, 70, 70), 255);
    plane.addChannel(ChRed, TypeU16);
    EXPECT_EQ(plane.channelCount(), 3);
    EXPECT_EQ(plane.channelType(ChRed), TypeU16);
    EXPECT_EQ(elementAt(*plane.channelReadOnly(ChRed), 69, 69), 65535u);
    EXPECT_EQ(plane.channelType(0), 0);
    plane.addChannel(ChGreen, TypeU16);
    plane.addChannel(ChBlue, TypeU16);
    // All three channels are U16 by now, but adding does not look at the others again.
    // colorChannelType does examine them, hence the different answer on the next line.
    EXPECT_EQ(plane.channelType(0), 0);
    EXPECT_EQ(plane.colorChannelType(), TypeU16);

    // A drop recomputes a zero common type from the channels left.
    plane.addChannel(ChMask, TypeU8);
    plane.dropChannel(ChMask);
    EXPECT_EQ(plane.channelType(0), TypeU16);

    // Colour channels of different types have no colour type.
    plane.addChannel(ChGreen, TypeU8);
    EXPECT_EQ(plane.colorChannelType(), 0);

    // The last channel gone leaves common type 0; the next one added sets it again.
    for (Channel c : RGB)
        plane.dropChannel(c);
    EXPECT_EQ(plane.channelCount(), 0);
    EXPECT_EQ(plane.channelType(0), 0);
    plane.addChannel(ChGray, TypeFloat);
    EXPECT_EQ(plane.channelType(0), TypeFloat);
    // The plane keeps its size while it has no channels, and a channel added later takes that
    // size.
    EXPECT_EQ(plane.channelReadOnly(ChGray)->size(), SizeT<int>(70, 70));
}

TEST(PixelPlane, InstalledChannelKeepsItsSizeAndSharesTiles)
{
    DataChannel source(SizeT<int>(100, 40), TypeU16);
    fillChannel(source, RectT<int>(3, 3, 90, 30), 1234);

    // The plane takes its size and common type from the channel it is given.
    PixelPlane plane(source, ChMask);
    EXPECT_EQ(plane.size(), SizeT<int>(100, 40));
    EXPECT_EQ(plane.tilesAcross(), 2);
    EXPECT_EQ(plane.channelCount(), 1);
    EXPECT_EQ(plane.channelType(0), TypeU16);
    const DataChannel* mask = plane.channelReadOnly(ChMask);
    // The plane holds an object of its own, so a later write through it separates tiles and leaves
    // the source as it was.
    EXPECT_NE(mask, &source);
    EXPECT_TRUE(sharesAllTiles(*mask, source));

    // A second channel of another size and type keeps both and clears the common type.
    DataChannel other(SizeT<int>(10, 10), TypeU8);
    plane.addChannel(ChAlpha, other);
    EXPECT_EQ(plane.size(), SizeT<int>(100, 40));
    // An installed channel may differ in size from its plane, so code that walks a channel must
    // use the channel's own size.
    EXPECT_EQ(plane.channelReadOnly(ChAlpha)->size(), SizeT<int>(10, 10));
    EXPECT_EQ(plane.channelType(0), 0);
    EXPECT_EQ(plane.channelCount(), 2);

    // Replacing a present slot does not change the count.
    plane.addChannel(ChAlpha, other);
    EXPECT_EQ(plane.channelCount(), 2);
}

TEST(PixelPlane, CopySharesChannelsAndReadWriteUnsharesOnlyTheObject)
{
    PixelPlane first(RGB, TypeU8, SizeT<int>(150, 100), nullptr);
    fillChannel(*first.channelReadWrite(ChRed), RectT<int>(5, 5, 140, 90), 200);
    PixelPlane second(first);
    for (Channel c : RGB)
        EXPECT_EQ(second.channelReadOnly(c), first.channelReadOnly(c));

    // Replaces the shared object in this plane's slot only. No element is copied yet, as the tile
    // comparison shows.
    DataChannel* red = second.channelReadWrite(ChRed);
    EXPECT_NE(red, first.channelReadOnly(ChRed));
    EXPECT_TRUE(sharesAllTiles(*red, *first.channelReadOnly(ChRed)));
    EXPECT_EQ(second.channelReadOnly(ChGreen), first.channelReadOnly(ChGreen));
    // Now unshared: a second request gives the same object.
    EXPECT_EQ(second.channelReadWrite(ChRed), red);

    // The write separates the touched tile: (6, 6) becomes 7 here and stays 200 in the first
    // plane.
    fillChannel(*red, RectT<int>(0, 0, 10, 10), 7);
    EXPECT_EQ(elementAt(*red, 6, 6), 7u);
    EXPECT_EQ(elementAt(*first.channelReadOnly(ChRed), 6, 6), 200u);

    // Assignment shares as well; self-assignment changes nothing.
    PixelPlane third;
    third = first;
    EXPECT_EQ(third.channelReadOnly(ChBlue), first.channelReadOnly(ChBlue));
    const DataChannel* before = third.channelReadOnly(ChRed);
    PixelPlane& alias = third;
    // Assigning a plane to itself must not release its channels before taking them again.
    third = alias;
    EXPECT_EQ(third.channelReadOnly(ChRed), before);
}

TEST(PixelPlane, WriteOnlyGivesZeroChannelWhenShared)
{
    PixelPlane first(RGB, TypeU8, SizeT<int>(80, 80), nullptr);
    fillChannel(*first.channelReadWrite(ChRed), RectT<int>(0, 0, 80, 80), 9);

    // Unshared: the channel with its content.
    const DataChannel* own = first.channelReadOnly(ChRed);
    // An unshared channel comes back with its old content, so a caller must write every element
    // and not count on zeros.
    EXPECT_EQ(first.channelWriteOnly(ChRed), own);
    EXPECT_EQ(elementAt(*own, 40, 40), 9u);

    PixelPlane second(first);
    // When another plane holds the channel, the slot gets a new zero channel, as copying content
    // about to be overwritten would be wasted.
    DataChannel* fresh = second.channelWriteOnly(ChRed);
    EXPECT_NE(fresh, own);
    // Starts at 1 so that the 0 checked below must have been stored by isMonotone.
    std::uint64_t value = 1;
    EXPECT_TRUE(fresh->isMonotone(&value));
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(fresh->size(), own->size());
    EXPECT_EQ(fresh->channelType(), TypeU8);
    EXPECT_EQ(elementAt(*first.channelReadOnly(ChRed), 40, 40), 9u);

    // The rectangle form is write-only only for the whole plane.
    PixelPlane third(first);
    // The rectangle leaves out row 79, whose content must survive, so the call keeps the old
    // elements as channelReadWrite would.
    DataChannel* partial = third.channelWriteOnly(RectT<int>(0, 0, 80, 79), ChRed);
    EXPECT_EQ(elementAt(*partial, 40, 40), 9u);
    PixelPlane fourth(first);
    DataChannel* whole = fourth.channelWriteOnly(RectT<int>(0, 0, 80, 80), ChRed);
    EXPECT_EQ(elementAt(*whole, 40, 40), 0u);

    // Absent channels have no writable object.
    EXPECT_EQ(fourth.channelWriteOnly(ChAlpha), nullptr);
    EXPECT_EQ(fourth.channelReadWrite(ChAlpha), nullptr);
    EXPECT_EQ(fourth.channelWriteOnly(RectT<int>(0, 0, 80, 80), ChAlpha), nullptr);
}

TEST(PixelPlane, ResizeKeepsSharesOrClears)
{
    PixelPlane plane(RGB, TypeU16, SizeT<int>(100, 70), nullptr);
    fillChannel(*plane.channelReadWrite(ChGreen), RectT<int>(0, 0, 100, 70), 500);
    // Holds on to the original channels, so the resizes below begin with shared ones and must not
    // disturb them.
    PixelPlane snapshot(plane);

    // Same size, keep clear: every channel object and its content stays.
    const DataChannel* green = plane.channelReadOnly(ChGreen);
    plane.resize(SizeT<int>(100, 70), false);
    EXPECT_EQ(plane.channelReadOnly(ChGreen), green);
    EXPECT_EQ(elementAt(*green, 99, 69), 500u);

    // Larger with keep: old content at its place, zero beyond the old tiles.
    PixelPlane kept(snapshot);
    kept.resize(SizeT<int>(200, 150), true);
    EXPECT_EQ(kept.size(), SizeT<int>(200, 150));
    EXPECT_EQ(kept.tilesAcross(), 4);
    EXPECT_EQ(kept.tilesDown(), 3);
    EXPECT_EQ(kept.channelCount(), 3);
    EXPECT_EQ(kept.channelType(0), TypeU16);
    const DataChannel* keptGreen = kept.channelReadOnly(ChGreen);
    EXPECT_EQ(keptGreen->size(), SizeT<int>(200, 150));
    EXPECT_EQ(elementAt(*keptGreen, 10, 10), 500u);
    // This corner belongs to tiles the 100 x 70 plane did not have.
    EXPECT_EQ(elementAt(*keptGreen, 199, 149), 0u);
    // Keeping content passes on the tile objects themselves, so tile 0 is the same one in both
    // planes.
    EXPECT_EQ(keptGreen->pointer_by_number(0), snapshot.channelReadOnly(ChGreen)->pointer_by_number(0));

    // Without keep: zero channels of the new size.
    PixelPlane cleared(snapshot);
    cleared.resize(SizeT<int>(50, 50), false);
    EXPECT_EQ(cleared.channelReadOnly(ChGreen)->size(), SizeT<int>(50, 50));
    EXPECT_EQ(elementAt(*cleared.channelReadOnly(ChGreen), 10, 10), 0u);

    // The snapshot never changed.
    EXPECT_EQ(snapshot.size(), SizeT<int>(100, 70));
    EXPECT_EQ(elementAt(*snapshot.channelReadOnly(ChGreen), 10, 10), 500u);
}

TEST(PixelPlane, FormatAndSetFilters)
{
    PixelPlane plane(RGBA, TypeU8, SizeT<int>(8, 8), nullptr);
    plane.addChannel(ChUser0 + 2, TypeU16);
    // Blue is present already, so this converts it to Float and adds no channel.
    plane.addChannel(ChBlue, TypeFloat);

    const PixelFormat colour = plane.pixelFormat(FilterColor);
    ASSERT_EQ(colour.count(), 3);
    EXPECT_EQ(colour.descriptor(0), (ChannelDescriptor { ChRed, TypeU8 }));
    EXPECT_EQ(colour.descriptor(1), (ChannelDescriptor { ChGreen, TypeU8 }));
    EXPECT_EQ(colour.descriptor(2), (ChannelDescriptor { ChBlue, TypeFloat }));
    // Two U8 elements and one Float: 1 + 1 + 4 = 6 bytes.
    EXPECT_EQ(colour.pixelSize(), 6);

    EXPECT_EQ(plane.channelSet(FilterExtra), ChannelSet { ChAlpha });
    EXPECT_EQ(plane.channelSet(FilterUser), ChannelSet { ChUser0 + 2 });
    EXPECT_EQ(plane.channelSet(FilterAll), (ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha, ChUser0 + 2 }));
    // A filter with no bits set selects nothing.
    EXPECT_EQ(plane.channelSet(0), ChannelSet());

    const PixelFormat all = plane.pixelFormat(FilterAll);
    ASSERT_EQ(all.count(), 5);
    EXPECT_EQ(all.descriptor(3), (ChannelDescriptor { ChAlpha, TypeU8 }));
    EXPECT_EQ(all.descriptor(4), (ChannelDescriptor { ChUser0 + 2, TypeU16 }));

    // At most 16 descriptors: the lowest codes.
    ChannelSet many;
    for (Channel c = 1; c <= ChUser7; ++c)
        many.addChannel(c);
    // The plane keeps all these channels; only the format made from it stops at 16. Such a format
    // may therefore describe less than the plane holds.
    PixelPlane big(many, TypeU8, SizeT<int>(2, 2), nullptr);
    const PixelFormat capped = big.pixelFormat(FilterAll);
    EXPECT_EQ(capped.count(), 16);
    EXPECT_EQ(capped.descriptor(15).channel, 16);
}

TEST(PixelPlane, SwapExchangesEverything)
{
    SmartPtr<CMM::cProfile> profile(new CMM::cProfile);
    SharedPtr<DataPalette> palette(new DataPalette);
    PixelPlane a(RGB, TypeU8, SizeT<int>(10, 20), profile);
    a.setPalette(palette);
    PixelPlane b(ChannelSet { ChGray }, TypeFloat, SizeT<int>(300, 5), nullptr);
    const DataChannel* red = a.channelReadOnly(ChRed);
    const DataChannel* gray = b.channelReadOnly(ChGray);

    // The slots trade pointers, so the channel objects found before the swap reappear in the other
    // plane.
    a.swap(b);
    EXPECT_EQ(a.size(), SizeT<int>(300, 5));
    // 300 elements need five tiles of 64, which shows that the tile counts travel with the size.
    EXPECT_EQ(a.tilesAcross(), 5);
    EXPECT_EQ(a.channelCount(), 1);
    EXPECT_EQ(a.channelType(0), TypeFloat);
    EXPECT_EQ(a.channelReadOnly(ChGray), gray);
    EXPECT_TRUE(a.profile().isNull());
    EXPECT_TRUE(a.palette().isNull());
    EXPECT_EQ(b.channelReadOnly(ChRed), red);
    EXPECT_EQ(b.profile().get(), profile.get());
    EXPECT_EQ(b.palette().data(), palette.data());
    EXPECT_EQ(b.channelCount(), 3);

    // Swapping a plane with itself must leave its channels in place.
    b.swap(b);
    EXPECT_EQ(b.channelReadOnly(ChRed), red);

    // swapChannel exchanges slots only.
    a.swapChannel(ChGray, b, ChRed);
    // The Gray slot now holds the 10 x 20 channel of the other plane, whatever the size of this
    // one.
    EXPECT_EQ(a.channelReadOnly(ChGray), red);
    EXPECT_EQ(b.channelReadOnly(ChRed), gray);
    const DataChannel* green = b.channelReadOnly(ChGreen);
    const DataChannel* blue = b.channelReadOnly(ChBlue);
    b.swapChannel(ChGreen, b, ChBlue);
    EXPECT_EQ(b.channelReadOnly(ChGreen), blue);
    EXPECT_EQ(b.channelReadOnly(ChBlue), green);
    // Both sides name the same slot, which must keep its channel.
    b.swapChannel(ChGreen, b, ChGreen);
    EXPECT_EQ(b.channelReadOnly(ChGreen), blue);
}

TEST(PixelPlane, SharedPtrExclusiveDataCopiesOnlyTheRecord)
{
    SharedPtr<PixelPlane> holder(new PixelPlane(RGB, TypeU8, SizeT<int>(64, 64), nullptr));
    const PixelPlane* original = holder.data();
    // Alone: no copy.
    EXPECT_EQ(holder.exclusiveData(), original);

    SharedPtr<PixelPlane> other = holder;
    // A second holder forces a new plane record, but its slots still point to the same channels.
    PixelPlane* mine = holder.exclusiveData();
    EXPECT_NE(mine, original);
    EXPECT_EQ(other.data(), original);
    EXPECT_EQ(mine->channelReadOnly(ChRed), original->channelReadOnly(ChRed));

    // The record had to be made exclusive first: asking the shared one for a writable Red would
    // change the slot the other holder sees.
    fillChannel(*mine->channelReadWrite(ChRed), RectT<int>(0, 0, 64, 64), 3);
    EXPECT_EQ(elementAt(*mine->channelReadOnly(ChRed), 1, 1), 3u);
    EXPECT_EQ(elementAt(*other->channelReadOnly(ChRed), 1, 1), 0u);
}

TEST(PixelPlane, CopyCarriesPaletteAndProfile)
{
    SharedPtr<DataPalette> palette(new DataPalette);
    {
        // The new palette has one holder, so the fields are set in place and the pointer held
        // outside sees them.
        DataPalette* p = palette.exclusiveData();
        p->count = 2;
        p->flag = 1;
        p->entries[0] = 0xff000000u;
        p->entries[1] = 0xffffffffu;
    }
    SmartPtr<CMM::cProfile> profile(new CMM::cProfile);
    PixelPlane plane(ChannelSet { ChIndexed }, TypeU8, SizeT<int>(4, 4), profile);
    plane.setPalette(palette);
    PixelPlane copy(plane);
    EXPECT_EQ(copy.palette(), palette);
    EXPECT_EQ(copy.profile(), profile);

    // Palette copy-on-write carries every field.
    SharedPtr<DataPalette> edited = copy.palette();
    // Several holders exist by now, so this makes a separate palette; the checks below confirm
    // that count, flag and entries went with it.
    DataPalette* own = edited.exclusiveData();
    EXPECT_NE(own, palette.data());
    EXPECT_EQ(own->count, 2);
    EXPECT_EQ(own->flag, 1);
    EXPECT_EQ(own->entries[1], 0xffffffffu);
    EXPECT_EQ(own->entries[2], 0u);

    // Each plane has its own reference to the profile, so clearing one leaves the copy's in place.
    plane.setProfile(nullptr);
    EXPECT_TRUE(plane.profile().isNull());
    EXPECT_EQ(copy.profile(), profile);
}

} // namespace

} // namespace test_pixelplane
