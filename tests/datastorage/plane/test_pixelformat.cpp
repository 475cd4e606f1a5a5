/*
 * Exercises PixelFormat, an ordered list of at most 16 channel descriptors with packed byte
 * offsets, a pixel size, a common type and an index by channel code. Most tests reach a format by
 * one route, such as a set, a list ended by -1, or adds and removes, and hand it to expectLayout
 * with the expected tables written out. That helper works out the expected index from the
 * descriptors themselves, so a stale entry shows after an edit as well as after construction.
 * Other checks compare whole formats with ==, which must depend on the descriptors and not on the
 * way they were reached.
 */
#include "datastorage/plane/pixelformat.h"

#include <gtest/gtest.h>

#include <vector>

namespace Nuvra::DataStorage {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChannelDescriptor for failed comparisons to show the code and type.
void PrintTo(const ChannelDescriptor& d, std::ostream* os)
{
    *os << "{" << d.channel << ", " << d.type << "}";
}
} // namespace Nuvra::DataStorage

namespace test_pixelformat {

using namespace Nuvra::DataStorage;

namespace {

struct Layout
{
    std::vector<ChannelDescriptor> descriptors;
    // Needs one entry per descriptor: expectLayout reads it with the same index and checks only
    // the length of descriptors.
    std::vector<int> offsets;
    int pixelSize;
    // 0 stands for both an empty format and one whose types differ.
    ChannelType commonType;
};

// Checks the descriptors, offsets, size and common type, and that every valid code's index
// names the first descriptor carrying it.
void expectLayout(const PixelFormat& f, const Layout& l)
{
    // A wrong count ends the helper here, because the loop below would read past the expected
    // vectors.
    ASSERT_EQ(f.count(), static_cast<int>(l.descriptors.size()));
    for (int i = 0; i < f.count(); ++i) {
        EXPECT_EQ(f.descriptor(i), l.descriptors[i]) << i;
        EXPECT_EQ(f.offset(i), l.offsets[i]) << i;
    }
    EXPECT_EQ(f.pixelSize(), l.pixelSize);
    EXPECT_EQ(f.commonType(), l.commonType);
    for (Channel c = 0; c < ChannelCodeCount; ++c) {
        // Stays -1 for a code the format lacks, which is also what indexOf returns then.
        int first = -1;
        for (int i = 0; i < f.count() && first < 0; ++i)
            if (l.descriptors[i].channel == c)
                first = i;
        EXPECT_EQ(f.indexOf(c), first) << "code " << c;
    }
}

} // namespace

TEST(PixelFormat, FromChannelSet)
{
    // The set is written out of order on purpose of the check: descriptors come out by code, and
    // two-byte elements give offsets 0, 2, 4, 6 and 8 bytes in all.
    expectLayout(PixelFormat(ChannelSet { ChAlpha, ChBlue, ChRed, ChGreen }, TypeU16),
        { { { ChRed, -2 }, { ChGreen, -2 }, { ChBlue, -2 }, { ChAlpha, -2 } }, { 0, 2, 4, 6 }, 8, -2 });
    expectLayout(PixelFormat(ChannelSet { ChGray }, TypeDouble), { { { ChGray, -4 } }, { 0 }, 8, -4 });
    // With no channels the requested type is dropped, so the common type is 0 and not -1.
    expectLayout(PixelFormat(ChannelSet {}, TypeU8), { {}, {}, 0, 0 });
}

TEST(PixelFormat, KeepsSixteenLowestCodesOfALargeSet)
{
    ChannelSet all;
    // Codes go in from 24 down, so a format that kept the first ones added would hold 24 to 9 and
    // fail below.
    for (Channel c = 24; c >= 1; --c)
        all.addChannel(c);
    const PixelFormat f(all, TypeU8);
    ASSERT_EQ(f.count(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(f.descriptor(i).channel, i + 1);
        EXPECT_EQ(f.offset(i), i);
    }
    EXPECT_EQ(f.pixelSize(), 16);
    EXPECT_EQ(f.indexOf(16), 15);
    EXPECT_EQ(f.indexOf(17), -1);
    // The set given back holds only what fitted, not the 24 codes asked for.
    EXPECT_EQ(f.channels().highest(), 16);
}

TEST(PixelFormat, FromTerminatedList)
{
    // Alpha stands behind the -1 and must not be read. Three floats of 4 bytes make a 12-byte
    // pixel.
    const Channel bgr[] = { ChBlue, ChGreen, ChRed, -1, ChAlpha };
    expectLayout(PixelFormat(bgr, TypeFloat), { { { 4, -3 }, { 3, -3 }, { 2, -3 } }, { 0, 4, 8 }, 12, -3 });
    // The cast selects the list constructor. A null list gives the same empty layout as an empty
    // set.
    expectLayout(PixelFormat(static_cast<const Channel*>(nullptr), TypeU8), { {}, {}, 0, 0 });

    // A list, unlike a set, can repeat a code. Each repeat takes an entry of its own until 16 are
    // used, and the index names the first.
    std::vector<Channel> longList(20, ChExtra);
    longList.push_back(-1);
    const PixelFormat f(longList.data(), TypeU8);
    EXPECT_EQ(f.count(), 16);
    EXPECT_EQ(f.pixelSize(), 16);
    EXPECT_EQ(f.indexOf(ChExtra), 0);
}

TEST(PixelFormat, CodesOutsideTheTableAreKeptButNotIndexed)
{
    // Only -1 ends a list; -7 is an ordinary entry that takes its byte like the others.
    const Channel odd[] = { 25, ChRed, -7, 1000, -1 };
    const PixelFormat f(odd, TypeU8);
    ASSERT_EQ(f.count(), 4);
    EXPECT_EQ(f.pixelSize(), 4);
    EXPECT_EQ(f.offset(3), 3);
    EXPECT_EQ(f.indexOf(ChRed), 1);
    // Lookups outside the table must give -1 without indexing it, even for -1000000, which the
    // format does not hold.
    for (Channel c : { 25, -7, 1000, -1, -1000000 })
        EXPECT_EQ(f.indexOf(c), -1) << c;
    EXPECT_EQ(f.channels(), ChannelSet { ChRed });

    PixelFormat g;
    g.addChannel(99, TypeU16);
    g.addChannel(-3, TypeU16);
    EXPECT_EQ(g.count(), 2);
    EXPECT_EQ(g.pixelSize(), 4);
    g.removeChannel(99); // not indexed, so not found
    EXPECT_EQ(g.count(), 2);
}

TEST(PixelFormat, QRgbaFormatIsBgraInMemory)
{
    const PixelFormat& f = PixelFormat::qrgbaFormat();
    expectLayout(f, { { { ChBlue, -1 }, { ChGreen, -1 }, { ChRed, -1 }, { ChAlpha, -1 } }, { 0, 1, 2, 3 }, 4, -1 });
    EXPECT_EQ(f.indexOf(ChRed), 2);
    EXPECT_EQ(f.channels(), (ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }));
}

TEST(PixelFormat, AddChannelUpdatesTablesInPlace)
{
    PixelFormat f;
    f.addChannel(ChRed, TypeU8);
    expectLayout(f, { { { ChRed, -1 } }, { 0 }, 1, -1 });
    f.addChannel(ChAlpha, TypeFloat);
    // Offsets are packed without alignment: the float starts at byte 1 and the pixel has 1 + 4 = 5
    // bytes.
    expectLayout(f, { { { ChRed, -1 }, { ChAlpha, -3 } }, { 0, 1 }, 5, 0 });
    // The common type stays 0 once the types differ, even when the new type matches the first.
    f.addChannel(ChGreen, TypeU8);
    EXPECT_EQ(f.commonType(), 0);
    // Opaque and invalid types: n bytes and 0 bytes.
    f.addChannel(ChExtra, 3);
    f.addChannel(ChMask, 0);
    // 1 + 4 + 1 + 3 + 0 = 9. The zero-size Mask entry still counts, with its offset at the end of
    // the pixel.
    EXPECT_EQ(f.pixelSize(), 9);
    EXPECT_EQ(f.offset(4), 9);
}

TEST(PixelFormat, AddChannelAgreesWithRebuiltTables)
{
    // Built one element at a time or all at once, with repeated codes, the tables are the same.
    const ChannelDescriptor list[]
        = { { ChRed, -1 }, { ChNone, -2 }, { ChRed, -3 }, { ChNone, -1 }, { ChBlue, -1 }, { -1, 0 } };
    PixelFormat incremental;
    for (const ChannelDescriptor* d = list; d->channel != -1; ++d)
        incremental.addChannel(d->channel, d->type);
    PixelFormat rebuilt;
    rebuilt.addChannels(list);
    // Element sizes 1, 2, 4, 1, 1 add up to offsets 0, 1, 3, 7, 8 and a size of 9.
    const Layout expected { { { ChRed, -1 }, { ChNone, -2 }, { ChRed, -3 }, { ChNone, -1 }, { ChBlue, -1 } },
        { 0, 1, 3, 7, 8 }, 9, 0 };
    expectLayout(incremental, expected);
    expectLayout(rebuilt, expected);
    EXPECT_EQ(incremental, rebuilt);

    incremental.removeChannel(ChRed); // the first Red goes
    // The index must move on to the second Red, now entry 1, and every later offset drops by the
    // one byte removed.
    expectLayout(
        incremental, { { { ChNone, -2 }, { ChRed, -3 }, { ChNone, -1 }, { ChBlue, -1 } }, { 0, 2, 6, 7 }, 8, 0 });
}

TEST(PixelFormat, FullFormatTakesNoMore)
{
    ChannelSet sixteen;
    for (Channel c = 1; c <= 16; ++c)
        sixteen.addChannel(c);
    PixelFormat f(sixteen, TypeU8);
    const PixelFormat before = f;
    f.addChannel(ChUser0, TypeU8);
    EXPECT_EQ(f, before);
    EXPECT_EQ(f.indexOf(ChUser0), -1);
    const ChannelDescriptor more[] = { { ChUser0, -1 }, { -1, 0 } };
    f.addChannels(more);
    EXPECT_EQ(f.count(), 16);
    EXPECT_EQ(f.indexOf(ChUser0), -1);

    PixelFormat g;
    g.addChannel(ChGray, TypeU8);
    const ChannelDescriptor twenty[] = { { 17, -2 }, { 17, -2 }, { 17, -2 }, { 17, -2 }, { 17, -2 }, { 17, -2 },
        { 17, -2 }, { 17, -2 }, { 17, -2 }, { 17, -2 }, { 17, -2 }, { 17, -2 }, { 17, -2 }, { 17, -2 }, { 17, -2 },
        { 17, -2 }, { 17, -2 }, { 17, -2 }, { 17, -2 }, { -1, 0 } };
    // Gray holds one entry, so 15 of these fit and the rest are dropped. The last one starts at 1
    // + 14 * 2 = 29.
    g.addChannels(twenty);
    EXPECT_EQ(g.count(), 16);
    EXPECT_EQ(g.pixelSize(), 1 + 15 * 2);
    EXPECT_EQ(g.offset(15), 29);
}

TEST(PixelFormat, AddChannelsWithNullOrEmptyArray)
{
    PixelFormat f(ChannelSet { ChRed }, TypeU8);
    const PixelFormat before = f;
    f.addChannels(nullptr);
    EXPECT_EQ(f, before);
    const ChannelDescriptor none[] = { { -1, 0 } };
    f.addChannels(none);
    expectLayout(f, { { { ChRed, -1 } }, { 0 }, 1, -1 });
}

TEST(PixelFormat, SkippedKeepsLayoutWithoutSkipsClosesUp)
{
    const PixelFormat rgb(ChannelSet { ChRed, ChGreen, ChBlue }, TypeU8);
    // A skipped channel becomes ChNone with its type kept, so Blue stays at byte 2. Only
    // withoutSkips moves it down to byte 1.
    const PixelFormat skipped = rgb.skipped(ChannelSet { ChGreen });
    expectLayout(skipped, { { { ChRed, -1 }, { ChNone, -1 }, { ChBlue, -1 } }, { 0, 1, 2 }, 3, -1 });
    EXPECT_EQ(skipped.indexOf(ChNone), 1);
    EXPECT_EQ(skipped.channels(), (ChannelSet { ChNone, ChRed, ChBlue }));

    const PixelFormat closed = skipped.withoutSkips();
    expectLayout(closed, { { { ChRed, -1 }, { ChBlue, -1 } }, { 0, 1 }, 2, -1 });

    // Skipping channels the format lacks, or nothing, changes nothing.
    EXPECT_EQ(rgb.skipped(ChannelSet { ChAlpha }), rgb);
    EXPECT_EQ(rgb.withoutSkips(), rgb);
    EXPECT_EQ(rgb.skipped(rgb.channels()).withoutSkips(), PixelFormat());
}

TEST(PixelFormat, RemoveChannel)
{
    PixelFormat one(ChannelSet { ChGray }, TypeU16);
    one.removeChannel(ChGray);
    expectLayout(one, { {}, {}, 0, 0 });
    EXPECT_EQ(one, PixelFormat());

    PixelFormat mixed;
    mixed.addChannel(ChRed, TypeU8);
    mixed.addChannel(ChGreen, TypeU16);
    mixed.addChannel(ChBlue, TypeU8);
    const PixelFormat before = mixed;
    mixed.removeChannel(ChAlpha);
    mixed.removeChannel(-1);
    mixed.removeChannel(25);
    EXPECT_EQ(mixed, before);
    // Removal works the common type out again, from 0 back to -1, which adding a channel does not
    // do.
    mixed.removeChannel(ChGreen);
    // Offsets close up and the remaining types agree again.
    expectLayout(mixed, { { { ChRed, -1 }, { ChBlue, -1 } }, { 0, 1 }, 2, -1 });
}

TEST(PixelFormat, ClearAndDefaultAreEmpty)
{
    PixelFormat f = PixelFormat::qrgbaFormat();
    f.clear();
    expectLayout(f, { {}, {}, 0, 0 });
    EXPECT_TRUE(f.isEmpty());
    EXPECT_EQ(f, PixelFormat());
    EXPECT_TRUE(f.channels().isEmpty());
}

TEST(PixelFormat, Equality)
{
    const Channel rgb[] = { ChRed, ChGreen, ChBlue, -1 };
    const Channel bgr[] = { ChBlue, ChGreen, ChRed, -1 };
    EXPECT_NE(PixelFormat(rgb, TypeU8), PixelFormat(bgr, TypeU8));
    EXPECT_NE(PixelFormat(rgb, TypeU8), PixelFormat(rgb, TypeU16));
    EXPECT_EQ(PixelFormat(rgb, TypeU8), PixelFormat(ChannelSet { ChBlue, ChRed, ChGreen }, TypeU8));

    // Same descriptors by a different history.
    PixelFormat history(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, TypeU8);
    // Leaves traces of Alpha and Mask behind the third entry, if anything does; equality must not
    // see them.
    history.removeChannel(ChAlpha);
    history.addChannel(ChMask, TypeU8);
    history.removeChannel(ChMask);
    EXPECT_EQ(history, PixelFormat(rgb, TypeU8));

    PixelFormat copy;
    copy = history;
    EXPECT_EQ(copy, history);
    EXPECT_EQ(copy.indexOf(ChBlue), 2);
}

} // namespace test_pixelformat
