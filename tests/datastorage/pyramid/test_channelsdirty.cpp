/*
 * Pins down how a record of changed areas per channel behaves when areas are added, removed,
 * replaced, clipped, aligned, copied and combined. The record holds two things that can drift
 * apart: a set of channels and a region per channel group, where gray, red, green and blue share
 * one region. The tests change a record, then check the returned flag, the set and the regions
 * separately, since some operations alter one without the other. Regions are mostly compared as
 * sets of pixels, so their split into rectangles does not matter. Several tests pass a record's
 * own regions or rectangles back into it to cover aliasing.
 */
#include "datastorage/pyramid/channelsdirty.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace test_channelsdirty {

namespace {

using namespace Nuvra::DataStorage;
using Rect = Nuvra::Detail::RectT<int>;
using Region = Nuvra::Detail::tRegion<int>;

const ChannelSet kRGB { ChRed, ChGreen, ChBlue };

// Expands the region to single pixels, with right and bottom exclusive, so two regions that cover
// the same area compare equal however they are cut. The cost grows with the area, so the tests
// keep their rectangles small.
std::set<std::pair<int, int>> pixelsOf(const Region& region)
{
    std::set<std::pair<int, int>> out;
    for (const Rect& r : region)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                out.insert({ x, y });
    return out;
}

std::set<std::pair<int, int>> pixelsOf(const Rect& r)
{
    return pixelsOf(Region(r));
}

TEST(ChannelsDirty, StartsEmptyAndOtherCodesShareOneEmptyRegion)
{
    ChannelsDirty d;
    EXPECT_TRUE(d.isEmpty());
    for (Channel c = 0; c < ChannelCodeCount; ++c)
        EXPECT_TRUE(d[c].isEmpty()) << c;
    // Addresses are compared, not contents: codes without a region of their own all lead to one
    // shared empty object. The next check reads it through a temporary record with code 99, so the
    // object must belong to no single record and an unknown code must be accepted.
    EXPECT_EQ(&d[ChNone], &d[ChUser0]);
    EXPECT_EQ(&d[ChUser7], &ChannelsDirty()[99]);
    EXPECT_EQ(&d[ChRed], &d[ChGray]);
    EXPECT_NE(&d[ChAlpha], &d[ChMask]);
    // The null pointer tells a channel that has no region from one whose region is merely empty,
    // which operator[] cannot do.
    EXPECT_EQ(d.regionFor(ChUser0), nullptr);
}

TEST(ChannelsDirty, ColourChannelsShareOneRegion)
{
    ChannelsDirty d;
    EXPECT_TRUE(d.Include(kRGB, Rect(0, 0, 10, 10)));
    EXPECT_TRUE(d.channelSet() == kRGB);
    // Three channels were included, yet the rectangle went into the shared region once.
    EXPECT_EQ(d[ChBlue].count(), 1);

    // Excluding the rectangle for Green alone empties the shared region: all three leave.
    EXPECT_TRUE(d.Exclude(ChGreen, Rect(0, 0, 10, 10)));
    EXPECT_TRUE(d[ChRed].isEmpty());
    EXPECT_TRUE(d.channelSet().isEmpty());

    // An untouched colour channel excludes nothing.
    d.Include(ChannelSet { ChRed }, Rect(0, 0, 10, 10));
    // Membership in the set decides, not the region: the shared region does cover this rectangle,
    // but Green is not in the set, so Red's area must survive.
    EXPECT_FALSE(d.Exclude(ChGreen, Rect(0, 0, 10, 10)));
    EXPECT_EQ(pixelsOf(d[ChRed]), pixelsOf(Rect(0, 0, 10, 10)));
}

TEST(ChannelsDirty, PartialExcludeKeepsTheRestAndTheChannels)
{
    ChannelsDirty d;
    d.Include(ChannelSet { ChRed, ChGreen, ChAlpha }, Rect(0, 0, 10, 10));
    EXPECT_TRUE(d.Exclude(ChannelSet { ChGreen, ChAlpha }, Rect(0, 0, 10, 5)));
    // Red was not named in the exclude, but it loses the upper half too because Green shares its
    // region.
    EXPECT_EQ(pixelsOf(d[ChRed]), pixelsOf(Rect(0, 5, 10, 10)));
    EXPECT_EQ(pixelsOf(d[ChAlpha]), pixelsOf(Rect(0, 5, 10, 10)));
    EXPECT_TRUE(d.channelSet() == (ChannelSet { ChRed, ChGreen, ChAlpha }));

    // A miss changes nothing; an untouched named channel is not worked on.
    EXPECT_FALSE(d.Exclude(ChannelSet { ChRed, ChAlpha }, Rect(50, 50, 60, 60)));
    EXPECT_FALSE(d.Exclude(ChannelSet { ChMask }, Rect(0, 0, 10, 10)));

    // The lower half was all that Alpha had left, so removing it also takes Alpha out of the set,
    // while the colour channels keep theirs.
    EXPECT_TRUE(d.Exclude(ChannelSet { ChAlpha }, Rect(0, 0, 10, 10)));
    EXPECT_TRUE(d[ChAlpha].isEmpty());
    EXPECT_TRUE(d.channelSet() == (ChannelSet { ChRed, ChGreen }));
}

TEST(ChannelsDirty, IncludeByChannelAndSet)
{
    ChannelsDirty d;
    // A user channel has no region: nothing by channel, set membership only by set.
    EXPECT_FALSE(d.Include(ChUser0, Rect(0, 0, 5, 5)));
    EXPECT_FALSE(d.Include(ChNone, Rect(0, 0, 5, 5)));
    EXPECT_TRUE(d.isEmpty());
    // The result reports a change of regions, not of the set: it is false here although the user
    // channel has just become a member.
    EXPECT_FALSE(d.Include(ChannelSet { ChUser0 + 1 }, Rect(0, 0, 5, 5)));
    EXPECT_TRUE(d.channelSet().hasChannel(ChUser0 + 1));

    // Empty rectangle or set: nothing at all.
    EXPECT_FALSE(d.Include(ChannelSet { ChMask }, Rect(5, 5, 5, 9)));
    EXPECT_FALSE(d.Include(ChannelSet {}, Rect(0, 0, 5, 5)));
    EXPECT_FALSE(d.channelSet().hasChannel(ChMask));

    EXPECT_TRUE(d.Include(ChMask, Rect(0, 0, 5, 5)));
    EXPECT_FALSE(d.Include(ChMask, Rect(1, 1, 4, 4))); // already covered
    EXPECT_TRUE(d.channelSet().hasChannel(ChMask));
    EXPECT_TRUE(d[ChRed].isEmpty());
}

TEST(ChannelsDirty, IncludeRegionAndRecord)
{
    Region region;
    region.Include(Rect(0, 0, 64, 64));
    region.Include(Rect(128, 0, 192, 64));

    ChannelsDirty a;
    EXPECT_TRUE(a.Include(ChannelSet { ChGray, ChSelection }, region));
    EXPECT_EQ(pixelsOf(a[ChGray]), pixelsOf(region));
    EXPECT_EQ(pixelsOf(a[ChSelection]), pixelsOf(region));
    EXPECT_FALSE(a.Include(ChannelSet { ChGray }, region));
    EXPECT_FALSE(a.Include(ChannelSet { ChGray }, Region()));

    ChannelsDirty b;
    b.Include(ChannelSet { ChGray, ChExtra }, Rect(64, 0, 128, 64));
    EXPECT_TRUE(a.Include(b));
    EXPECT_TRUE(a.channelSet() == (ChannelSet { ChGray, ChSelection, ChExtra }));
    // The new rectangle fills the gap from 64 to 128 between the two earlier ones, so Gray covers
    // 0 to 192 without a hole.
    EXPECT_EQ(pixelsOf(a[ChGray]), pixelsOf(Rect(0, 0, 192, 64)));
    EXPECT_EQ(pixelsOf(a[ChExtra]), pixelsOf(Rect(64, 0, 128, 64)));
    EXPECT_FALSE(a.Include(b));

    // Into itself: keeps everything, reports no change.
    const ChannelsDirty before = a;
    // Source and target are the same object here, so the regions are read while they are being
    // written; the copy taken before shows that nothing was lost or doubled.
    EXPECT_FALSE(a.Include(a));
    EXPECT_TRUE(a.channelSet() == before.channelSet());
    EXPECT_EQ(pixelsOf(a[ChGray]), pixelsOf(before[ChGray]));

    // Into an empty record the regions are plain copies.
    ChannelsDirty c;
    EXPECT_TRUE(c.Include(a));
    // The rectangle lists are compared directly, which is stricter than pixelsOf: the same
    // rectangles in the same order.
    EXPECT_EQ(c[ChGray].rects(), a[ChGray].rects());
}

TEST(ChannelsDirty, SetReplacesTheSetAndNamedGroupsOnly)
{
    ChannelsDirty d;
    d.Include(ChannelSet { ChRed, ChAlpha }, Rect(0, 0, 10, 10));
    d.Set(ChannelSet { ChMask }, Rect(20, 20, 30, 30));
    // Alpha leaves the set, but its region is kept; readers go by the regions.
    EXPECT_TRUE(d.channelSet() == ChannelSet { ChMask });
    EXPECT_EQ(pixelsOf(d[ChAlpha]), pixelsOf(Rect(0, 0, 10, 10)));
    EXPECT_EQ(pixelsOf(d[ChMask]), pixelsOf(Rect(20, 20, 30, 30)));

    d.Set(ChannelSet { ChBlue, ChMask }, Rect(1, 2, 3, 4));
    // Red was not named, but Set on Blue replaces the shared region, and reading it through Red
    // shows that the earlier 10 by 10 area is gone and not merged.
    EXPECT_EQ(d[ChRed].rects(), std::vector<Rect> { Rect(1, 2, 3, 4) });
    EXPECT_EQ(d[ChMask].rects(), std::vector<Rect> { Rect(1, 2, 3, 4) });

    // An empty rectangle clears the named channels and their regions.
    d.Set(ChannelSet { ChBlue, ChMask }, Rect());
    EXPECT_TRUE(d.channelSet().isEmpty());
    EXPECT_TRUE(d[ChRed].isEmpty());
    EXPECT_TRUE(d[ChMask].isEmpty());
    // Alpha still has the area from the first Include, although the set is now empty. An empty set
    // therefore does not prove that the regions are empty.
    EXPECT_FALSE(d[ChAlpha].isEmpty());
}

TEST(ChannelsDirty, ClearForms)
{
    ChannelsDirty d;
    d.Include(ChannelSet { ChRed, ChGreen, ChAlpha, ChMask }, Rect(0, 0, 8, 8));

    d.clear(ChUser0); // no region: nothing
    // Given a single channel, clear drops all colour channels from the set, whereas the set form
    // further down drops just the ones it names.
    d.clear(ChRed); // the whole colour group
    EXPECT_TRUE(d.channelSet() == (ChannelSet { ChAlpha, ChMask }));
    EXPECT_TRUE(d[ChGreen].isEmpty());

    d.clear(ChannelSet { ChMask, ChSelection });
    EXPECT_TRUE(d.channelSet() == ChannelSet { ChAlpha });
    EXPECT_TRUE(d[ChMask].isEmpty());
    EXPECT_FALSE(d[ChAlpha].isEmpty());

    // The set form removes only the named colour channels, but empties the shared region.
    d.Include(kRGB, Rect(0, 0, 8, 8));
    d.clear(ChannelSet { ChRed });
    EXPECT_TRUE(d.channelSet() == (ChannelSet { ChGreen, ChBlue, ChAlpha }));
    // Green and Blue are now members with nothing in their region, the reverse of the state that
    // Set can leave behind.
    EXPECT_TRUE(d[ChGreen].isEmpty());

    d.clear();
    EXPECT_TRUE(d.isEmpty());
    for (Channel c = ChGray; c <= ChExtra; ++c) {
        EXPECT_TRUE(d[c].isEmpty());
        EXPECT_TRUE(d[c].BoundsBox().isEmpty());
    }
}

TEST(ChannelsDirty, ExcludeRegion)
{
    ChannelsDirty d;
    d.Include(ChannelSet { ChRed, ChAlpha }, Rect(0, 0, 128, 64));

    Region cut;
    cut.Include(Rect(0, 0, 64, 64));
    EXPECT_TRUE(d.Exclude(ChRed, cut));
    EXPECT_EQ(pixelsOf(d[ChRed]), pixelsOf(Rect(64, 0, 128, 64)));
    EXPECT_FALSE(d.Exclude(ChRed, Region()));
    EXPECT_FALSE(d.Exclude(ChMask, cut)); // untouched
    EXPECT_FALSE(d.Exclude(ChUser0, cut));

    // A record's own region excluded from itself empties it.
    EXPECT_TRUE(d.Exclude(ChAlpha, d[ChAlpha]));
    EXPECT_TRUE(d[ChAlpha].isEmpty());
    EXPECT_FALSE(d.channelSet().hasChannel(ChAlpha));
    EXPECT_TRUE(d.Exclude(ChRed, d[ChRed]));
    EXPECT_TRUE(d.channelSet().isEmpty());

    // Another region of the same record works like any other.
    d.Include(ChannelSet { ChRed, ChAlpha }, Rect(0, 0, 128, 64));
    d.Exclude(ChannelSet { ChAlpha }, Rect(0, 0, 64, 64));
    // Alpha holds 64 to 128 after the line above, so cutting that from Red's 0 to 128 leaves 0 to
    // 64.
    EXPECT_TRUE(d.Exclude(ChRed, d[ChAlpha]));
    EXPECT_EQ(pixelsOf(d[ChRed]), pixelsOf(Rect(0, 0, 64, 64)));

    // A colour set whose region was emptied by Set/clear loses its colour channels, result false.
    ChannelsDirty e;
    e.Set(kRGB, Rect(0, 0, 4, 4));
    e.clear(ChannelSet { ChRed });
    ASSERT_TRUE(e.channelSet().hasChannel(ChGreen));
    // No pixel could be removed, hence false, but the call still drops the leftover colour
    // members, so a false result does not mean the record is unchanged.
    EXPECT_FALSE(e.Exclude(ChGreen, cut));
    EXPECT_TRUE(e.channelSet().isEmpty());
}

TEST(ChannelsDirty, ClipTo)
{
    ChannelsDirty d;
    d.Include(ChannelSet { ChRed, ChAlpha, ChMask }, Rect(0, 0, 64, 64));
    d.Include(ChannelSet { ChMask }, Rect(100, 100, 120, 120));
    // A copy of the list, so that it still holds the earlier rectangles after the clip.
    const std::vector<Rect> colour = d[ChRed].rects();

    d.ClipTo(Rect(-10, -10, 200, 200)); // holds everything: nothing changes
    EXPECT_EQ(d[ChRed].rects(), colour);
    EXPECT_EQ(pixelsOf(d[ChMask]).size(), 64u * 64u + 400u);

    // The colour and alpha areas end at 64 and miss this rectangle, so their regions empty and the
    // channels leave the set; the mask keeps its second rectangle.
    d.ClipTo(Rect(90, 90, 130, 130));
    EXPECT_TRUE(d.channelSet() == ChannelSet { ChMask });
    EXPECT_TRUE(d[ChRed].isEmpty());
    EXPECT_EQ(pixelsOf(d[ChMask]), pixelsOf(Rect(100, 100, 120, 120)));

    d.ClipTo(Rect());
    EXPECT_TRUE(d.isEmpty());
    EXPECT_TRUE(d[ChMask].isEmpty());
}

TEST(ChannelsDirty, AlignToSnapsEveryRegion)
{
    ChannelsDirty d;
    d.Include(ChannelSet { ChRed, ChExtra }, Rect(70, 10, 80, 20));
    d.AlignTo(64, false);
    // Edges move outward to multiples of 64: 70 to 80 becomes 64 to 128, and 10 to 20 becomes 0 to
    // 64.
    EXPECT_EQ(d[ChRed].rects(), std::vector<Rect> { Rect(64, 0, 128, 64) });
    EXPECT_EQ(d[ChExtra].rects(), std::vector<Rect> { Rect(64, 0, 128, 64) });
    EXPECT_TRUE(d[ChAlpha].isEmpty());
}

TEST(ChannelsDirty, RectanglesTakenFromTheRecordItself)
{
    ChannelsDirty d;
    d.Include(ChannelSet { ChRed }, Rect(0, 0, 10, 10));
    // The gap between 10 and 20 keeps this a second rectangle, which the index [1] below relies
    // on.
    d.Include(ChannelSet { ChRed }, Rect(20, 0, 30, 10));
    // The first colour rectangle, used while the colour region and the others change.
    d.Include(ChannelSet { ChGreen, ChAlpha, ChMask }, d[ChRed][0]);
    EXPECT_EQ(pixelsOf(d[ChMask]), pixelsOf(Rect(0, 0, 10, 10)));
    // Set replaces the colour region that its own argument comes from, so the rectangle must stay
    // intact until Alpha has received it too.
    d.Set(ChannelSet { ChBlue, ChAlpha }, d[ChRed][1]);
    EXPECT_EQ(pixelsOf(d[ChAlpha]), pixelsOf(Rect(20, 0, 30, 10)));
    d.Exclude(ChannelSet { ChBlue, ChAlpha }, d[ChAlpha][0]);
    EXPECT_TRUE(d[ChAlpha].isEmpty());
    EXPECT_TRUE(d[ChBlue].isEmpty());
}

TEST(ChannelsDirty, CopyAndSwap)
{
    ChannelsDirty a;
    a.Include(ChannelSet { ChRed, ChAlpha }, Rect(0, 0, 10, 10));
    ChannelsDirty b(a);
    b.Include(ChannelSet { ChMask }, Rect(0, 0, 5, 5));
    // The mask was added to the copy, and the source must not see it: the regions are not shared
    // between records.
    EXPECT_TRUE(a[ChMask].isEmpty());

    ChannelsDirty c;
    c.swap(b);
    EXPECT_TRUE(b.isEmpty());
    EXPECT_TRUE(c.channelSet() == (ChannelSet { ChRed, ChAlpha, ChMask }));
    swap(a, c);
    EXPECT_FALSE(a[ChMask].isEmpty());
    EXPECT_TRUE(c[ChMask].isEmpty());
}

// The operations the render code combines records with: building from a set, the per-channel
// region form, the totals, and excluding or clipping by another record group by group.
TEST(ChannelsDirty, RecordAgainstRecord)
{
    const Region twoBoxes = [] {
        Region r(Rect(0, 0, 10, 10));
        r.Include(Rect(20, 0, 30, 10));
        return r;
    }();

    const ChannelsDirty built(ChannelSet { ChRed, ChGreen, ChAlpha, ChUser0 }, twoBoxes);
    EXPECT_TRUE(built.channelSet() == (ChannelSet { ChRed, ChGreen, ChAlpha, ChUser0 }));
    EXPECT_EQ(pixelsOf(built[ChRed]), pixelsOf(twoBoxes));
    EXPECT_EQ(pixelsOf(built[ChAlpha]), pixelsOf(twoBoxes));
    EXPECT_TRUE(built[ChMask].isEmpty());
    // With an empty region the constructor must leave the record empty even though channels were
    // named.
    EXPECT_TRUE(ChannelsDirty(kRGB, Region()).isEmpty()) << "empty region";

    ChannelsDirty user;
    EXPECT_FALSE(user.Include(ChUser0, twoBoxes)) << "user channel";
    EXPECT_TRUE(user.isEmpty());
    EXPECT_FALSE(user.Include(ChRed, Region())) << "empty region";
    EXPECT_TRUE(user.Include(ChMask, twoBoxes));
    EXPECT_TRUE(user.channelSet() == (ChannelSet { ChMask }));

    ChannelsDirty mixed;
    mixed.Include(kRGB, Rect(0, 0, 10, 10));
    mixed.Include(ChannelSet { ChAlpha }, Rect(50, 50, 60, 60));
    mixed.Include(ChannelSet { ChMask }, Rect(100, 0, 110, 10));
    EXPECT_EQ(pixelsOf(mixed.TotalDirty(ChannelSet { ChGreen, ChAlpha })),
        pixelsOf(Region(Rect(0, 0, 10, 10)) |= Region(Rect(50, 50, 60, 60))));
    // Three areas of 100 pixels each: the colour area counts once, although three channels share
    // it.
    EXPECT_EQ(mixed.TotalDirty().area(), 300);
    EXPECT_TRUE(ChannelsDirty().TotalDirty().isEmpty());
    EXPECT_TRUE(mixed.TotalDirty(ChannelSet { ChSelection }).isEmpty());
}

TEST(ChannelsDirty, ExcludeAndClipByRecord)
{
    // Each row is applied to a fresh record with Red, Green and Alpha over 10 by 10 pixels, so an
    // untouched area reads 100. The other record works on a group only through a channel that both
    // sets contain: blueAll has a full colour region, yet excludes nothing from Red and Green, and
    // clipping to it leaves nothing.
    struct Case
    {
        const char* name;
        ChannelsDirty other;
        bool clip; // ClipTo instead of Exclude
        ChannelSet channels;
        int colourArea, alphaArea;
    };
    ChannelsDirty rgbLeft;
    rgbLeft.Include(kRGB, Rect(0, 0, 5, 10));
    ChannelsDirty blueAll;
    blueAll.Include(ChannelSet { ChBlue }, Rect(0, 0, 10, 10));
    ChannelsDirty redAll;
    redAll.Include(ChannelSet { ChRed }, Rect(0, 0, 10, 10));
    ChannelsDirty alphaOnly;
    alphaOnly.Include(ChannelSet { ChAlpha }, Rect(0, 0, 10, 5));
    const Case cases[] = {
        { "exclude half the colour", rgbLeft, false, ChannelSet { ChRed, ChGreen, ChAlpha }, 50, 100 },
        { "exclude of a whole colour region drops every colour channel", redAll, false, ChannelSet { ChAlpha }, 0,
            100 },
        { "exclude by channels not touched", blueAll, false, ChannelSet { ChRed, ChGreen, ChAlpha }, 100, 100 },
        { "exclude of another group only", alphaOnly, false, ChannelSet { ChRed, ChGreen, ChAlpha }, 100, 50 },
        { "clip to colour only drops alpha", rgbLeft, true, ChannelSet { ChRed, ChGreen }, 50, 0 },
        { "clip to other colour channels empties", blueAll, true, ChannelSet(), 0, 0 },
        { "clip to alpha", alphaOnly, true, ChannelSet { ChAlpha }, 0, 50 },
        { "clip to an empty record clears", ChannelsDirty(), true, ChannelSet(), 0, 0 },
    };
    for (const Case& c : cases) {
        ChannelsDirty d;
        d.Include(ChannelSet { ChRed, ChGreen, ChAlpha }, Rect(0, 0, 10, 10));
        if (c.clip)
            d.ClipTo(c.other);
        else
            d.Exclude(c.other);
        EXPECT_TRUE(d.channelSet() == c.channels) << c.name;
        EXPECT_EQ(d[ChRed].area(), c.colourArea) << c.name;
        EXPECT_EQ(d[ChAlpha].area(), c.alphaArea) << c.name;
    }
    ChannelsDirty empty;
    // Clipping must not bring in areas or channels from the other record.
    empty.ClipTo(rgbLeft);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(ChannelsDirty, RegionClipToRegion)
{
    Region many(Rect(0, 0, 10, 10));
    many.Include(Rect(20, 0, 30, 10));
    Region cutter(Rect(5, 0, 25, 5));
    cutter.Include(Rect(0, 8, 30, 10));

    Region r = many;
    r.ClipTo(cutter);
    // The expected result is built pixel by pixel, independent of ClipTo's own rectangle work: 50
    // pixels from the upper cutter and 40 from the lower.
    std::set<std::pair<int, int>> expected;
    for (const auto& p : pixelsOf(many))
        if (pixelsOf(cutter).count(p))
            expected.insert(p);
    EXPECT_EQ(pixelsOf(r), expected);

    Region one = many;
    one.ClipTo(Region(Rect(5, 0, 25, 5)));
    Region byRect = many;
    byRect.ClipTo(Rect(5, 0, 25, 5));
    EXPECT_EQ(pixelsOf(one), pixelsOf(byRect)) << "one-rectangle region";

    Region single(Rect(0, 0, 10, 10));
    single.ClipTo(cutter);
    // The upper cutter overlaps the receiver in x 5 to 10 and y 0 to 5, the lower one in its full
    // width for two rows, 45 pixels together.
    EXPECT_EQ(single.area(), 5 * 5 + 10 * 2) << "one-rectangle receiver";

    Region none = many;
    none.ClipTo(Region());
    EXPECT_TRUE(none.isEmpty());
}

} // namespace

} // namespace test_channelsdirty
