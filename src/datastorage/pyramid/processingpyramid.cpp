/*
 * Keeps two kinds of halving image stacks together with a dirty record for each level. Every
 * invalidation is snapped to the 64 grid at level 0, clipped, and then scaled down into the
 * coarser levels, so one change reaches the whole stack. PyramidPP records where each level is out
 * of date and keeps those records short by coarsening their grid. PyramidScaledPP also computes
 * pixels on demand: validating an area of a level first validates the matching area one level
 * finer, down to level 0, and then reduces it two to one. Levels reach each other through a
 * pointer to the owning stack, which must be set again after any copy or swap.
 */
#include "datastorage/pyramid/processingpyramid.h"

#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/scaling/resample.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

namespace Nuvra::DataStorage {

namespace {

using I64 = std::int64_t;

// Both the snapping grid of the dirty regions and the tile side that deriveTiles walks in; the two
// must stay equal so that a snapped area covers whole tiles of level 0.
constexpr int Grid = 64;
// Colour, Alpha, Mask, Selection, Extra: the groups with a dirty region.
constexpr ChannelFilter RegionGroups = FilterColor | FilterExtra;

// Saturates instead of wrapping: a coordinate pushed past the int range by rounding or doubling
// stays at the limit, so a rectangle cannot turn inside out.
int narrow(I64 v)
{
    return int(std::clamp<I64>(v, INT_MIN, INT_MAX));
}

// Integer division cuts towards zero, so a negative value with a remainder needs one step more:
// -10 with step 64 gives quotient 0, corrected to -1, hence -64. ceilTo mirrors this for positive
// values: 70 gives 128, while -10 gives 0.
I64 floorTo(I64 v, I64 step)
{
    const I64 q = v / step;
    return (v % step != 0 && v < 0 ? q - 1 : q) * step;
}

I64 ceilTo(I64 v, I64 step)
{
    const I64 q = v / step;
    return (v % step != 0 && v > 0 ? q + 1 : q) * step;
}

// The region copied, snapped outwards to the 64 grid (not clipped to its old bounds) and clipped.
tRegion<int> snappedRegion(const tRegion<int>& region, const RectT<int>& extent)
{
    // Clipping has to come last, because aligning can push a rectangle past the image: in a width
    // of 1000, the span 970..1000 grows to 960..1024 and is cut back to 960..1000.
    tRegion<int> copy(region);
    copy.AlignTo(Grid, false);
    copy.ClipTo(extent);
    return copy;
}

// The same for every region of a record.
ChannelsDirty snappedDirty(const ChannelsDirty& dirty, const RectT<int>& extent)
{
    ChannelsDirty copy(dirty);
    copy.AlignTo(Grid, false);
    copy.ClipTo(extent);
    return copy;
}

ChannelSet extraChannels(const ChannelSet& channels)
{
    return channels.filter(FilterExtra);
}

// Included into every level from 1 on, each rectangle scaled to the level: the colour region for
// the colour channels of `channels`, and each region of Alpha..Extra by channel. Whether any
// record changed.
template <class Level>
bool spreadToCoarserLevels(std::vector<Level>& levels, const ChannelsDirty& snapped, const ChannelSet& channels)
{
    // The Include calls below stand to the left of ||, so they run for every rectangle even after
    // one has reported a change; with the operands swapped, later rectangles would be dropped.
    bool changed = false;
    // Colour channels share one region, so they are included as a set in one go; the loop further
    // down handles the channels that have a region of their own.
    const ChannelSet colors = channels.filter(FilterColor);
    if (!colors.isEmpty() && !snapped.colorRegion().isEmpty()) {
        for (size_t i = 1; i < levels.size(); ++i)
            for (const RectT<int>& r : snapped.colorRegion())
                changed = levels[i].dirty().Include(colors, ProcessingPyramid::scaleToLevel(r, int(i))) || changed;
    }
    for (Channel c : extraChannels(channels)) {
        const tRegion<int>& region = snapped[c];
        if (region.isEmpty())
            continue;
        for (size_t i = 1; i < levels.size(); ++i)
            for (const RectT<int>& r : region)
                changed = levels[i].dirty().Include(c, ProcessingPyramid::scaleToLevel(r, int(i))) || changed;
    }
    return changed;
}

} // namespace

// ---- Shared arithmetic -------------------------------------------------------------------------

namespace ProcessingPyramid {

// Rounds odd sides up so that the last column and row keep a pixel in the coarser level (125
// becomes 63), and never goes below 1.
SizeT<int> halfSize(const SizeT<int>& size)
{
    // In 64 bits: w + 1 must not overflow for the largest sizes.
    return SizeT<int>(std::max(1, int((I64(size.width) + 1) / 2)), std::max(1, int((I64(size.height) + 1) / 2)));
}

// The result is at least 1, so callers may use level 0 without a check. An empty size yields a
// single level of 64 x 64, reported through levelSize, which may be null.
int levelCount(const SizeT<int>& size, int smallestTopSize, SizeT<int>* levelSize)
{
    int n = CalcPyramidLevels(size);
    SizeT<int> base = size;
    if (n < 1) {
        n = 1;
        base = SizeT<int>(Grid, Grid);
    }
    // Drops the levels smaller than the requested top. For a side of 1000 there are 5 levels
    // (1000, 500, 250, 125, 63); a top size of 256 has m = 3, leaving 5 + 1 - 3 = 3 levels, the
    // last being 250. An image no larger than the top size gets one level.
    if (smallestTopSize > Grid) {
        const int m = CalcPyramidLevels(SizeT<int>(smallestTopSize, smallestTopSize));
        n = m < n ? n + 1 - m : 1;
    }
    if (levelSize)
        *levelSize = base;
    return n;
}

// For non-negative coordinates the left and top edges round down and the right and bottom edges
// round up, so the result covers every pixel touched. At level 4 a right edge of 1000 becomes
// (1000 + 15) / 16 = 63.
RectT<int> scaleToLevel(const RectT<int>& rect, int level)
{
    if (level <= 0)
        return rect;
    // The cap keeps the shift defined, and the sum with m - 1 below still fits in 64 bits.
    const I64 m = I64(1) << std::min(level, 62);
    return RectT<int>(narrow(I64(rect.left) / m), narrow(I64(rect.top) / m), narrow((I64(rect.right) + m - 1) / m),
        narrow((I64(rect.bottom) + m - 1) / m));
}

// Grows the rectangle to whole tiles before cutting it to the extent: 70..130 becomes 64..192. The
// result is empty when the rectangle lies outside the extent.
RectT<int> snapToTiles(const RectT<int>& rect, const RectT<int>& extent)
{
    const RectT<int> snapped(narrow(floorTo(rect.left, Grid)), narrow(floorTo(rect.top, Grid)),
        narrow(ceilTo(rect.right, Grid)), narrow(ceilTo(rect.bottom, Grid)));
    return snapped & extent;
}

// Picks the coarsest level that need not be enlarged, and leaves in scale the factor still to
// apply. With 5 levels, 0.3 gives level 1 and a rest of 0.6, while 0.25 gives level 2 and a rest
// of 1. A factor of 1 or more stays at level 0 unchanged.
int levelForScale(double& scale, int levels)
{
    // The single-precision value of 1e-6.
    constexpr double eps = 9.999999974752427e-7;
    if (levels <= 0)
        return 0;
    int i = 0;
    // Finds the first level whose own scale is not above the requested one. The negated comparison
    // also steps on for NaN, so the loop still ends at the level count.
    while (i < levels && !(scale + eps >= std::ldexp(1.0, -i)))
        ++i;
    if (i == 0)
        return 0;
    int level;
    // Below the scale of the last level there is nothing coarser to choose: with 5 levels, 0.01
    // gives level 4 and a rest of 0.16.
    if (i == levels)
        level = levels - 1;
    else
        level = std::fabs(scale - std::ldexp(1.0, -i)) <= eps ? i : i - 1;
    // Divides by the level's own scale, so the old factor equals the new one times 2^-level.
    scale /= std::ldexp(1.0, -level);
    return level;
}

} // namespace ProcessingPyramid

// ---- LevelStack ---------------------------------------------------------------------------------

namespace ProcessingPyramid {

template <class Level>
LevelStack<Level>::LevelStack(
    const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile, int smallestTopSize)
{
    Init(size, format, profile, smallestTopSize);
}

template <class Level>
LevelStack<Level>::LevelStack(const ChannelSet& channels, ChannelType type, const SizeT<int>& size,
    const ProfilePtr& profile, int smallestTopSize)
{
    Init(size, PixelFormat(channels, type), profile, smallestTopSize);
}

template <class Level>
LevelStack<Level>::LevelStack(const LevelStack& other)
    : m_smallestTop(other.m_smallestTop)
    , m_levels(other.m_levels)
{
    // The copied levels still point at the stack they came from; without this, finerLevel would
    // read the other stack's pixels.
    resetOwners();
}

template <class Level> LevelStack<Level>& LevelStack<Level>::operator=(const LevelStack& other)
{
    if (this != &other) {
        m_smallestTop = other.m_smallestTop;
        m_levels = other.m_levels;
        resetOwners();
    }
    return *this;
}

template <class Level> void LevelStack<Level>::resetOwners() noexcept
{
    for (Level& level : m_levels)
        level.m_owner = this;
}

template <class Level>
void LevelStack<Level>::Init(
    const SizeT<int>& size, const PixelFormat& format, const ProfilePtr& profile, int smallestTopSize)
{
    m_smallestTop = smallestTopSize;
    SizeT<int> levelSize;
    const int n = ProcessingPyramid::levelCount(size, smallestTopSize, &levelSize);
    m_levels.clear();
    // The vector gets its full length before any level is initialised, and the index handed to
    // each level must match its position, since finer levels are looked up by index.
    m_levels.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            levelSize = halfSize(levelSize);
        m_levels[size_t(i)].Init(this, i, levelSize, format, profile);
    }
}

template <class Level> void LevelStack<Level>::SetEmpty()
{
    m_levels.clear();
}

template <class Level> void LevelStack<Level>::swap(LevelStack& other) noexcept
{
    std::swap(m_smallestTop, other.m_smallestTop);
    m_levels.swap(other.m_levels);
    // Swapping the vectors moves the levels but not the stacks, so the owner pointers on both
    // sides are now crossed and need setting again.
    resetOwners();
    other.resetOwners();
}

template <class Level> int LevelStack<Level>::GetLevelForScale(double& scale) const
{
    return levelForScale(scale, int(m_levels.size()));
}

// The member templates are defined in this source file, so other sources can link only against the
// level types instantiated here; a further level type needs its own line.
template class LevelStack<PyramidLevelPP>;
template class LevelStack<PyramidLevelScaledPP>;

} // namespace ProcessingPyramid

// ---- PyramidLevelPP ----------------------------------------------------------------------------

PyramidLevelPP::GridSlot PyramidLevelPP::gridSlot(Channel channel) noexcept
{
    if (isColorChannel(channel))
        return GridColor;
    if (channel >= ChAlpha && channel <= ChExtra)
        return GridSlot(channel - ChAlpha);
    // GridCount means that the channel has no slot, so it must not be used as an index into
    // m_grid.
    return GridCount;
}

void PyramidLevelPP::resetGrids() noexcept
{
    std::fill(std::begin(m_grid), std::end(m_grid), Grid);
}

void PyramidLevelPP::setWholeDirty(const ChannelSet& channels)
{
    m_dirty.Set(channels, m_plane.rect());
}

void PyramidLevelPP::Init(ProcessingPyramid::LevelStack<PyramidLevelPP>* owner, int index, const SizeT<int>& size,
    const PixelFormat& format, const ProfilePtr& profile)
{
    m_owner = owner;
    m_index = index;
    m_plane = PixelPlane(format, size, profile);
    m_dirty.clear();
    setWholeDirty(m_plane.channelSet(RegionGroups));
    resetGrids();
}

// Limits the number of rectangles per region. Above 99, the group's grid doubles and the region is
// merged onto it; otherwise the grid steps back by half towards 64 and the region is left alone.
// Three crowded calls take the grid to 128, 256 and 512, and a sparse one then returns it to 256.
void PyramidLevelPP::PackDirty()
{
    // Colour first, then Alpha, Mask, Selection, Extra.
    static constexpr Channel order[] = { ChGray, ChAlpha, ChMask, ChSelection, ChExtra };
    for (Channel c : order) {
        tRegion<int>* region = m_dirty.regionFor(c);
        int& grid = m_grid[gridSlot(c)];
        if (region->count() > 99) {
            // Bounded: a region snapped to a grid beyond the largest image has one rectangle.
            grid = grid < (1 << 29) ? grid * 2 : grid;
            region->AlignTo(grid, true);
        } else if (grid > Grid) {
            grid = std::max(Grid, grid / 2);
        }
    }
}

// ---- PyramidPP ---------------------------------------------------------------------------------

PyramidPP::PyramidPP(const PixelPlane& plane, int smallestTopSize)
{
    Init(plane, smallestTopSize);
}

// Level 0 is given the plane itself, and only the coarser levels get new planes, in the same
// format and halved sizes. All of them start dirty over their whole area, as nothing has been
// computed for them yet.
void PyramidPP::Init(const PixelPlane& plane, int smallestTopSize)
{
    SizeT<int> size;
    const int n = ProcessingPyramid::levelCount(plane.size(), smallestTopSize, &size);
    m_smallestTop = smallestTopSize;
    m_levels.clear();
    m_levels.resize(size_t(n));

    PyramidLevelPP& base = m_levels[0];
    base.m_owner = this;
    base.m_index = 0;
    base.m_plane = plane;
    base.m_dirty.clear();
    base.setWholeDirty(plane.channelSet(RegionGroups));
    base.resetGrids();

    const PixelFormat format = plane.pixelFormat(FilterAll);
    for (int i = 1; i < n; ++i) {
        size = ProcessingPyramid::halfSize(size);
        m_levels[size_t(i)].Init(this, i, size, format, plane.profile());
    }
}

// A new profile makes the contents of every level out of date, level 0 included, so each is marked
// dirty as a whole. Whole-area regions need no coarse grid, hence the reset.
void PyramidPP::setProfile(const ProfilePtr& profile)
{
    if (m_levels.empty())
        return;
    const ChannelSet channels = m_levels[0].m_plane.channelSet(RegionGroups);
    for (PyramidLevelPP& level : m_levels) {
        level.m_plane.setProfile(profile);
        level.setWholeDirty(channels);
        level.resetGrids();
    }
}

void PyramidPP::InvalidateData(const ChannelSet& channels)
{
    if (channels.isEmpty())
        return;
    // Only the grids of the groups being invalidated return to 64; the other groups keep theirs,
    // because their regions may still be crowded.
    const bool colour = !channels.filter(FilterColor).isEmpty();
    for (PyramidLevelPP& level : m_levels) {
        level.setWholeDirty(channels);
        if (colour)
            level.m_grid[PyramidLevelPP::GridColor] = Grid;
        for (Channel c : extraChannels(channels))
            level.m_grid[PyramidLevelPP::gridSlot(c)] = Grid;
    }
}

void PyramidPP::InvalidateData(const RectT<int>& rect, const ChannelSet& channels)
{
    if (rect.isEmpty() || channels.isEmpty() || m_levels.empty())
        return;
    // Snapping is done once at level 0 and the result is scaled, so the levels agree on the area:
    // 70..100 becomes 64..128, then 32..64 at level 1 and 16..32 at level 2.
    const RectT<int> snapped = ProcessingPyramid::snapToTiles(rect, m_levels[0].rect());
    if (snapped.isEmpty())
        return;
    for (size_t i = 0; i < m_levels.size(); ++i) {
        PyramidLevelPP& level = m_levels[i];
        if (level.m_dirty.Include(channels, ProcessingPyramid::scaleToLevel(snapped, int(i))))
            level.PackDirty();
    }
}

void PyramidPP::InvalidateData(const tRegion<int>& region, const ChannelSet& channels)
{
    if (region.isEmpty() || channels.isEmpty() || m_levels.empty())
        return;
    const tRegion<int> snapped = snappedRegion(region, m_levels[0].rect());
    if (snapped.isEmpty())
        return;
    if (m_levels[0].m_dirty.Include(channels, snapped))
        m_levels[0].PackDirty();
    for (size_t i = 1; i < m_levels.size(); ++i) {
        PyramidLevelPP& level = m_levels[i];
        bool changed = false;
        // Rectangles are scaled one by one, and the level is packed once after the last of them
        // rather than after each, so its grid moves by at most one step per call.
        for (const RectT<int>& r : snapped)
            changed = level.m_dirty.Include(channels, ProcessingPyramid::scaleToLevel(r, int(i))) || changed;
        if (changed)
            level.PackDirty();
    }
}

void PyramidPP::InvalidateData(const ChannelsDirty& dirty)
{
    if (dirty.isEmpty() || m_levels.empty())
        return;
    const ChannelsDirty snapped = snappedDirty(dirty, m_levels[0].rect());
    if (snapped.isEmpty())
        return;
    if (m_levels[0].m_dirty.Include(snapped))
        m_levels[0].PackDirty();
    // One answer stands for all coarser levels: if any of them changed, each is packed, so the
    // grid of an unchanged level may also step down.
    if (spreadToCoarserLevels(m_levels, snapped, dirty.channelSet())) {
        for (size_t i = 1; i < m_levels.size(); ++i)
            m_levels[i].PackDirty();
    }
}

void PyramidPP::ClearDirty()
{
    // The grids are left as they are; later PackDirty calls bring them back to 64 step by step.
    for (PyramidLevelPP& level : m_levels)
        level.m_dirty.clear();
}

void PyramidPP::addChannel(Channel channel, int type)
{
    for (PyramidLevelPP& level : m_levels) {
        if (level.m_plane.hasChannel(channel))
            continue;
        level.m_plane.addChannel(channel, type);
        // A level that already holds the channel is skipped and keeps its record. For a colour
        // channel, this marks the region shared by the colour group, so the other colour channels
        // become dirty too.
        level.m_dirty.Include(channel, level.rect());
    }
}

void PyramidPP::dropChannel(Channel channel)
{
    for (PyramidLevelPP& level : m_levels) {
        if (!level.m_plane.hasChannel(channel))
            continue;
        level.m_plane.dropChannel(channel);
        level.m_dirty.clear(channel);
    }
}

// ---- PyramidLevelScaledPP ----------------------------------------------------------------------

void PyramidLevelScaledPP::Init(ProcessingPyramid::LevelStack<PyramidLevelScaledPP>* owner, int index,
    const SizeT<int>& size, const PixelFormat& format, const ProfilePtr& profile)
{
    m_owner = owner;
    m_index = index;
    m_plane = PixelPlane(format, size, profile);
    m_dirty.clear();
    m_dirty.Set(m_plane.channelSet(RegionGroups), m_plane.rect());
}

const PyramidLevelScaledPP* PyramidLevelScaledPP::finerLevel() const noexcept
{
    // Level 0 and a level without an owner have nothing finer to derive from; the upper bound
    // keeps the index minus one inside the owner's levels.
    if (!m_owner || m_index <= 0 || m_index > m_owner->levelCount())
        return nullptr;
    return &m_owner->level(m_index - 1);
}

// Recomputes whole tiles of one channel from the next finer level, even where the rectangle covers
// only part of a tile. It does not touch this level's dirty record, which is left to ValidateData,
// and it passes exclude on so that the finer levels treat their records the same way.
void PyramidLevelScaledPP::deriveTiles(const RectT<int>& rect, Channel channel, bool exclude) const
{
    const PyramidLevelScaledPP* finer = finerLevel();
    // Tiles outside the level hold nothing to derive.
    const RectT<int> area = rect & m_plane.rect();
    if (!finer || area.isEmpty() || !m_plane.hasChannel(channel) || !finer->m_plane.hasChannel(channel))
        return;
    // Palette pixels are indices, and the mean of entries 2 and 10 would name the unrelated entry
    // 6, so such planes are reduced by picking samples instead of averaging.
    const bool sample = bool(m_plane.palette());
    const RectT<int> finerExtent = finer->m_plane.rect();
    const int c0 = area.left / Grid;
    // Rounded up to take in a partly covered last tile: an area of 70..130 spans columns 1 and 2,
    // with c1 = 193 / 64 = 3 as the end.
    const int c1 = int((I64(area.right) + Grid - 1) / Grid);
    const int r0 = area.top / Grid;
    const int r1 = int((I64(area.bottom) + Grid - 1) / Grid);
    for (int row = r0; row < r1; ++row) {
        for (int column = c0; column < c1; ++column) {
            const RectT<int> tile = RectT<int>(column * Grid, row * Grid, narrow(I64(column) * Grid + Grid),
                                        narrow(I64(row) * Grid + Grid))
                & m_plane.rect();
            if (tile.isEmpty())
                continue;
            // The doubled tile can reach one pixel past a finer level of odd size: width 125
            // halves to 63, which doubles to 126 and is cut to 125.
            const RectT<int> from = RectT<int>(narrow(2 * I64(tile.left)), narrow(2 * I64(tile.top)),
                                        narrow(2 * I64(tile.right)), narrow(2 * I64(tile.bottom)))
                & finerExtent;
            if (from.isEmpty())
                continue;
            // Must come before the read below, or the tile would be built from stale pixels. The
            // call recurses through deriveTiles until it meets a level that is clean there or
            // level 0.
            finer->ValidateData(from, channel, exclude);
            const DataChannel* source = finer->m_plane.channelReadOnly(from, channel);
            DataChannel* target = m_plane.channelReadWrite(tile, channel);
            if (!source || !target)
                continue;
            if (sample)
                scaleData<ScaleSample2x2>(target, source, tile, from);
            else
                scaleData<ScaleMean2x2>(target, source, tile, from);
        }
    }
}

// With exclude set, the area is struck from the channel's region after deriving. Since colour
// channels share a region, exclude belongs only to the last colour channel validated; set earlier,
// the remaining ones would look clean and keep old pixels. Level 0 derives nothing, but its record
// is reduced as well.
const PixelPlane& PyramidLevelScaledPP::ValidateData(const RectT<int>& rect, Channel channel, bool exclude) const
{
    if (m_index > 0 && m_dirty[channel].intersects(rect))
        deriveTiles(rect, channel, exclude);
    if (exclude)
        m_dirty.Exclude(channel, rect);
    return m_plane;
}

const PixelPlane& PyramidLevelScaledPP::ValidateData(const tRegion<int>& region, Channel channel, bool exclude) const
{
    // The region may be one of this level's own: exclusion below would change it under our feet.
    const tRegion<int> requested(region);
    if (m_index > 0) {
        for (const RectT<int>& r : requested)
            if (m_dirty[channel].intersects(r))
                deriveTiles(r, channel, exclude);
    }
    if (exclude)
        m_dirty.Exclude(channel, requested);
    return m_plane;
}

const PixelPlane& PyramidLevelScaledPP::ValidateData(const RectT<int>& rect, const ChannelSet& channels) const
{
    const ChannelSet colors = channels.filter(FilterColor);
    // Only the highest colour channel excludes, which requires the set to be walked with that
    // channel last. Until then the shared region stays dirty at every level involved, so each
    // colour channel is derived in turn.
    for (Channel c : colors)
        ValidateData(rect, c, c == colors.highest());
    for (Channel c : extraChannels(channels))
        ValidateData(rect, c, true);
    return m_plane;
}

const PixelPlane& PyramidLevelScaledPP::ValidateData(const tRegion<int>& region, const ChannelSet& channels) const
{
    // Copied once here because several channels are validated in sequence, and an exclusion after
    // one of them could otherwise shrink the region the next one is given.
    const tRegion<int> requested(region);
    const ChannelSet colors = channels.filter(FilterColor);
    for (Channel c : colors)
        ValidateData(requested, c, c == colors.highest());
    for (Channel c : extraChannels(channels))
        ValidateData(requested, c, true);
    return m_plane;
}

const PixelPlane& PyramidLevelScaledPP::ValidateData(const ChannelsDirty& dirty) const
{
    // A copy: the record may be this level's own, which the exclusions change.
    const ChannelsDirty requested(dirty);
    const ChannelSet colors = requested.channelSet().filter(FilterColor);
    for (Channel c : colors)
        ValidateData(requested[c], c, c == colors.highest());
    for (Channel c : extraChannels(requested.channelSet()))
        ValidateData(requested[c], c, true);
    return m_plane;
}

// ---- PyramidScaledPP ---------------------------------------------------------------------------

void PyramidScaledPP::setProfile(const ProfilePtr& profile)
{
    // Dirty records stay as they are, so unlike PyramidPP::setProfile this does not cause tiles to
    // be derived again.
    for (PyramidLevelScaledPP& level : m_levels)
        level.m_plane.setProfile(profile);
}

void PyramidScaledPP::InvalidateData(const ChannelSet& channels, bool filled)
{
    if (channels.isEmpty() || m_levels.empty())
        return;
    size_t first = 0;
    // A filled level 0 already holds its new pixels, so its record is emptied for all channels and
    // only the levels computed from it are marked.
    if (filled) {
        m_levels[0].m_dirty.clear();
        first = 1;
    }
    for (size_t i = first; i < m_levels.size(); ++i)
        m_levels[i].m_dirty.Set(channels, m_levels[i].rect());
}

void PyramidScaledPP::InvalidateData(const tRegion<int>& region, const ChannelSet& channels, bool filled)
{
    if (region.isEmpty() || channels.isEmpty() || m_levels.empty())
        return;
    const tRegion<int> snapped = snappedRegion(region, m_levels[0].rect());
    if (snapped.isEmpty())
        return;
    // After a fill, level 0's record is empty and says nothing about the coarser levels, so they
    // are updated without the early return. That return relies on the coarser records covering at
    // least what level 0 has pending.
    if (filled)
        m_levels[0].m_dirty.clear();
    else if (!m_levels[0].m_dirty.Include(channels, snapped))
        return; // the coarser levels already hold whatever level 0 held
    for (size_t i = 1; i < m_levels.size(); ++i)
        for (const RectT<int>& r : snapped)
            m_levels[i].m_dirty.Include(channels, ProcessingPyramid::scaleToLevel(r, int(i)));
}

void PyramidScaledPP::InvalidateData(const ChannelsDirty& dirty, bool filled)
{
    if (dirty.isEmpty() || m_levels.empty())
        return;
    const ChannelsDirty snapped = snappedDirty(dirty, m_levels[0].rect());
    if (snapped.isEmpty())
        return;
    if (filled)
        m_levels[0].m_dirty.clear();
    else if (!m_levels[0].m_dirty.Include(snapped))
        return;
    // The result is not needed, as these levels have no grid to coarsen and their regions are not
    // packed.
    spreadToCoarserLevels(m_levels, snapped, dirty.channelSet());
}

} // namespace Nuvra::DataStorage
