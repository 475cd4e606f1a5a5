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
    EXPECT_EQ(&d[ChNone], &d[ChUser0]);
    EXPECT_EQ(&d[ChUser7], &ChannelsDirty()[99]);
    EXPECT_EQ(&d[ChRed], &d[ChGray]);
    EXPECT_NE(&d[ChAlpha], &d[ChMask]);
    EXPECT_EQ(d.regionFor(ChUser0), nullptr);
}

TEST(ChannelsDirty, ColourChannelsShareOneRegion)
{
    ChannelsDirty d;
    EXPECT_TRUE(d.Include(kRGB, Rect(0, 0, 10, 10)));
    EXPECT_TRUE(d.channelSet() == kRGB);
    EXPECT_EQ(d[ChBlue].count(), 1);

    // Excluding the rectangle for Green alone empties the shared region: all three leave.
    EXPECT_TRUE(d.Exclude(ChGreen, Rect(0, 0, 10, 10)));
    EXPECT_TRUE(d[ChRed].isEmpty());
    EXPECT_TRUE(d.channelSet().isEmpty());

    // An untouched colour channel excludes nothing.
    d.Include(ChannelSet { ChRed }, Rect(0, 0, 10, 10));
    EXPECT_FALSE(d.Exclude(ChGreen, Rect(0, 0, 10, 10)));
    EXPECT_EQ(pixelsOf(d[ChRed]), pixelsOf(Rect(0, 0, 10, 10)));
}

TEST(ChannelsDirty, PartialExcludeKeepsTheRestAndTheChannels)
{
    ChannelsDirty d;
    d.Include(ChannelSet { ChRed, ChGreen, ChAlpha }, Rect(0, 0, 10, 10));
    EXPECT_TRUE(d.Exclude(ChannelSet { ChGreen, ChAlpha }, Rect(0, 0, 10, 5)));
    EXPECT_EQ(pixelsOf(d[ChRed]), pixelsOf(Rect(0, 5, 10, 10)));
    EXPECT_EQ(pixelsOf(d[ChAlpha]), pixelsOf(Rect(0, 5, 10, 10)));
    EXPECT_TRUE(d.channelSet() == (ChannelSet { ChRed, ChGreen, ChAlpha }));

    // A miss changes nothing; an untouched named channel is not worked on.
    EXPECT_FALSE(d.Exclude(ChannelSet { ChRed, ChAlpha }, Rect(50, 50, 60, 60)));
    EXPECT_FALSE(d.Exclude(ChannelSet { ChMask }, Rect(0, 0, 10, 10)));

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
    EXPECT_EQ(pixelsOf(a[ChGray]), pixelsOf(Rect(0, 0, 192, 64)));
    EXPECT_EQ(pixelsOf(a[ChExtra]), pixelsOf(Rect(64, 0, 128, 64)));
    EXPECT_FALSE(a.Include(b));

    // Into itself: keeps everything, reports no change.
    const ChannelsDirty before = a;
    EXPECT_FALSE(a.Include(a));
    EXPECT_TRUE(a.channelSet() == before.channelSet());
    EXPECT_EQ(pixelsOf(a[ChGray]), pixelsOf(before[ChGray]));

    // Into an empty record the regions are plain copies.
    ChannelsDirty c;
    EXPECT_TRUE(c.Include(a));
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
    EXPECT_EQ(d[ChRed].rects(), std::vector<Rect> { Rect(1, 2, 3, 4) });
    EXPECT_EQ(d[ChMask].rects(), std::vector<Rect> { Rect(1, 2, 3, 4) });

    // An empty rectangle clears the named channels and their regions.
    d.Set(ChannelSet { ChBlue, ChMask }, Rect());
    EXPECT_TRUE(d.channelSet().isEmpty());
    EXPECT_TRUE(d[ChRed].isEmpty());
    EXPECT_TRUE(d[ChMask].isEmpty());
    EXPECT_FALSE(d[ChAlpha].isEmpty());
}

TEST(ChannelsDirty, ClearForms)
{
    ChannelsDirty d;
    d.Include(ChannelSet { ChRed, ChGreen, ChAlpha, ChMask }, Rect(0, 0, 8, 8));

    d.clear(ChUser0); // no region: nothing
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
    EXPECT_TRUE(d.Exclude(ChRed, d[ChAlpha]));
    EXPECT_EQ(pixelsOf(d[ChRed]), pixelsOf(Rect(0, 0, 64, 64)));

    // A colour set whose region was emptied by Set/clear loses its colour channels, result false.
    ChannelsDirty e;
    e.Set(kRGB, Rect(0, 0, 4, 4));
    e.clear(ChannelSet { ChRed });
    ASSERT_TRUE(e.channelSet().hasChannel(ChGreen));
    EXPECT_FALSE(e.Exclude(ChGreen, cut));
    EXPECT_TRUE(e.channelSet().isEmpty());
}

TEST(ChannelsDirty, ClipTo)
{
    ChannelsDirty d;
    d.Include(ChannelSet { ChRed, ChAlpha, ChMask }, Rect(0, 0, 64, 64));
    d.Include(ChannelSet { ChMask }, Rect(100, 100, 120, 120));
    const std::vector<Rect> colour = d[ChRed].rects();

    d.ClipTo(Rect(-10, -10, 200, 200)); // holds everything: nothing changes
    EXPECT_EQ(d[ChRed].rects(), colour);
    EXPECT_EQ(pixelsOf(d[ChMask]).size(), 64u * 64u + 400u);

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
    EXPECT_EQ(d[ChRed].rects(), std::vector<Rect> { Rect(64, 0, 128, 64) });
    EXPECT_EQ(d[ChExtra].rects(), std::vector<Rect> { Rect(64, 0, 128, 64) });
    EXPECT_TRUE(d[ChAlpha].isEmpty());
}

TEST(ChannelsDirty, RectanglesTakenFromTheRecordItself)
{
    ChannelsDirty d;
    d.Include(ChannelSet { ChRed }, Rect(0, 0, 10, 10));
    d.Include(ChannelSet { ChRed }, Rect(20, 0, 30, 10));
    // The first colour rectangle, used while the colour region and the others change.
    d.Include(ChannelSet { ChGreen, ChAlpha, ChMask }, d[ChRed][0]);
    EXPECT_EQ(pixelsOf(d[ChMask]), pixelsOf(Rect(0, 0, 10, 10)));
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
    EXPECT_TRUE(a[ChMask].isEmpty());

    ChannelsDirty c;
    c.swap(b);
    EXPECT_TRUE(b.isEmpty());
    EXPECT_TRUE(c.channelSet() == (ChannelSet { ChRed, ChAlpha, ChMask }));
    swap(a, c);
    EXPECT_FALSE(a[ChMask].isEmpty());
    EXPECT_TRUE(c[ChMask].isEmpty());
}

} // namespace

} // namespace test_channelsdirty
