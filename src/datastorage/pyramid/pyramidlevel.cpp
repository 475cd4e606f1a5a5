/*
 * Derives the levels of an image pyramid on demand, each from its neighbour nearer the base level,
 * and tracks per tile and channel which derived pixels are current. Reads go through ValidateData,
 * which recurses towards the base until it meets data it can use; writes go through
 * InvalidateData, which spreads away from the base and stops where nothing was derived. The
 * pending region links the two: a read takes its area out, so that the next change there spreads
 * again. Where both kinds of lock are held, the owner's state mutex comes first and the spin lock
 * inside it; the state mutex is not requested under a spin lock.
 */
#include "datastorage/pyramid/pyramidlevel.h"

#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/scaling/resample.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <mutex>

namespace Nuvra::DataStorage {

namespace {

using Guard = std::lock_guard<const SpinLock>;
using StateGuard = std::lock_guard<std::recursive_mutex>;
using I64 = std::int64_t;

// 64 bits wide, so that the tile arithmetic below is done in 64 bits and cannot overflow near the
// int limits.
constexpr I64 Tile = PyramidLevel::TileSide;

// Rounds up, so a partly covered last tile counts: an extent of 65 gives 2, and 0 or less gives 0.
int tilesFor(int extent) noexcept
{
    return extent > 0 ? int((I64(extent) + Tile - 1) / Tile) : 0;
}

// Saturates instead of wrapping, for coordinates that were doubled or snapped outwards past the
// int range.
int clampInt(I64 v) noexcept
{
    return int(std::clamp<I64>(v, INT_MIN, INT_MAX));
}

// Rounds down to a tile edge for negative values too, where plain division would round towards
// zero: -1 gives -64, and 70 gives 64.
I64 floorTile(I64 v) noexcept
{
    return v >= 0 ? v / Tile * Tile : -((-v + Tile - 1) / Tile) * Tile;
}

// Mirrors floorTile to round up: 65 becomes -65, is floored to -128 and returns as 128, while 64
// stays 64.
I64 ceilTile(I64 v) noexcept
{
    return -floorTile(-v);
}

// The getters return references, so a level without an owner needs a null object that outlives the
// call.
const SharedPtr<DataPalette>& nullPalette()
{
    static const SharedPtr<DataPalette> none;
    return none;
}

const SmartPtr<CMM::cProfile>& nullProfile()
{
    static const SmartPtr<CMM::cProfile> none;
    return none;
}

} // namespace

PyramidLevel::PyramidLevel(const PyramidLevel& other)
    : m_owner(other.m_owner)
    , m_size(other.m_size)
    , m_tiles(other.m_tiles)
    , m_index(other.m_index)
{
    {
        // Left unlocked when there is no owner, because the mutex belongs to the owner. Pending
        // region and validity are taken under one hold, so that they match each other.
        std::unique_lock<std::recursive_mutex> state;
        if (other.m_owner)
            state = std::unique_lock<std::recursive_mutex>(other.m_owner->stateMutex());
        m_pending = other.m_pending;
        m_valid = other.m_valid;
        // A tile still being computed is not in the slot yet: the copy computes it again.
        for (size_t i = 0; i < m_valid.size() && i < other.m_busy.size(); ++i)
            m_valid[i] &= ~other.m_busy[i].load(std::memory_order_acquire);
    }
    // Fresh words, all zero: no reader is computing tiles of the copy, and marks taken from the
    // source would never be cleared here.
    m_busy = std::vector<std::atomic<std::uint32_t>>(size_t(m_tiles.width) * size_t(m_tiles.height));
    Guard guard(other.m_lock);
    for (int c = 0; c < SlotCount; ++c) {
        if (other.m_slots[c])
            m_slots[c] = SmartPtr<DataChannel>(new DataChannel(*other.m_slots[c]));
    }
}

PyramidLevel::~PyramidLevel()
{
    for (int c = SlotCount - 1; c >= 0; --c)
        m_slots[c].reset();
}

void PyramidLevel::Init(
    DataPyramid* owner, int index, const SizeT<int>& size, const PixelFormat& format, bool callerFills)
{
    {
        Guard guard(m_lock);
        m_owner = owner;
        m_index = index;
        m_size = size;
        m_tiles = SizeT<int>(tilesFor(size.width), tilesFor(size.height));
        m_busy = std::vector<std::atomic<std::uint32_t>>(size_t(m_tiles.width) * size_t(m_tiles.height));
        // Only level 0 can be left without channels for the caller to fill; the other levels get
        // theirs from the format in either case. Format entries outside codes 1 to 16 are passed
        // over.
        if (!(index == 0 && callerFills)) {
            for (int i = 0; i < format.count(); ++i) {
                const ChannelDescriptor& d = format.descriptor(i);
                if (validSlot(d.channel))
                    m_slots[d.channel] = SmartPtr<DataChannel>(new DataChannel(size, d.type));
            }
        }
    }
    // Taken only after the spin lock above has been released, which keeps the order of state mutex
    // first, spin lock second.
    std::unique_lock<std::recursive_mutex> state;
    if (owner)
        state = std::unique_lock<std::recursive_mutex>(owner->stateMutex());
    // Starting wholly pending means that a change arriving before the first read has nothing to
    // spread.
    m_pending.Include(rect());
    // The base level keeps no validity words, so code that looks at m_valid must treat the base
    // apart or check the index against its size. The test relies on owner and index having been
    // set above.
    if (isBaseLevel())
        m_valid.clear();
    else
        m_valid.assign(size_t(m_tiles.width) * size_t(m_tiles.height), 0u);
    if (index == 0 && owner)
        owner->m_changed = m_pending;
}

// Without an owner no level counts as the base, so such a level is given validity words by Init.
bool PyramidLevel::isBaseLevel() const noexcept
{
    return m_owner && m_owner->baseLevel() == m_index;
}

ChannelType PyramidLevel::channelTypeLocked(Channel code) const
{
    if (code == ChNone) {
        for (int c = 1; c < SlotCount; ++c) {
            if (m_slots[c])
                return m_slots[c]->channelType();
        }
        return 0;
    }
    return validSlot(code) && m_slots[code] ? m_slots[code]->channelType() : 0;
}

ChannelType PyramidLevel::channelType(Channel code) const
{
    Guard guard(m_lock);
    return channelTypeLocked(code);
}

ChannelSet PyramidLevel::channelSet(ChannelFilter filter) const
{
    ChannelSet set;
    Guard guard(m_lock);
    for (int c = 1; c < SlotCount; ++c) {
        // Codes up to ChIndexed count as colour and the higher ones as extra, so a filter with
        // both flags admits every present slot.
        const bool admitted = c <= ChIndexed ? (filter & FilterColor) != 0 : (filter & FilterExtra) != 0;
        if (admitted && m_slots[c])
            set.addChannel(c);
    }
    return set;
}

PixelFormat PyramidLevel::pixelFormat(ChannelFilter filter) const
{
    PixelFormat format;
    Guard guard(m_lock);
    for (int c = 1; c < SlotCount; ++c) {
        const bool admitted = c <= ChIndexed ? (filter & FilterColor) != 0 : (filter & FilterExtra) != 0;
        if (admitted && m_slots[c])
            format.addChannel(c, m_slots[c]->channelType());
    }
    format.buildTables();
    return format;
}

int PyramidLevel::channelCount() const
{
    Guard guard(m_lock);
    int n = 0;
    for (int c = 1; c < SlotCount; ++c)
        n += m_slots[c] ? 1 : 0;
    return n;
}

bool PyramidLevel::hasChannel(Channel code) const
{
    if (!validSlot(code))
        return false;
    Guard guard(m_lock);
    return bool(m_slots[code]);
}

// The added reference also shields the caller from later writes: unshareLocked sees a count above
// 1 and gives the slot a new object, leaving this one to its holder.
SmartPtr<DataChannel> PyramidLevel::sharedChannel(Channel code) const
{
    if (!validSlot(code))
        return {};
    Guard guard(m_lock);
    return m_slots[code];
}

const SharedPtr<DataPalette>& PyramidLevel::palette() const noexcept
{
    return m_owner ? m_owner->palette() : nullPalette();
}

const SmartPtr<CMM::cProfile>& PyramidLevel::profile() const noexcept
{
    return m_owner ? m_owner->profile() : nullProfile();
}

// Must run before the slot's object is modified. Holders of the old object, such as a reader in
// validatePass scaling from it, keep the pixels they took while the slot moves on to the copy.
void PyramidLevel::unshareLocked(Channel c) const
{
    SmartPtr<DataChannel>& slot = m_slots[c];
    if (slot && slot->refCount() > 1)
        slot = SmartPtr<DataChannel>(new DataChannel(*slot));
}

// The limits are clamped to the grid, but the range never becomes empty: on a level 100 wide (2
// columns), a rectangle from 300 to 400 still yields column 1. Callers therefore clip beforehand
// where a miss matters, and check the tile index, since a level without tiles also yields one
// column and row.
void PyramidLevel::tileRange(const RectT<int>& r, int& c0, int& r0, int& c1, int& r1) const noexcept
{
    c0 = std::clamp(int(I64(r.left) / Tile), 0, std::max(0, m_tiles.width - 1));
    r0 = std::clamp(int(I64(r.top) / Tile), 0, std::max(0, m_tiles.height - 1));
    c1 = std::clamp(int((I64(r.right) + Tile - 1) / Tile), c0 + 1, std::max(c0 + 1, m_tiles.width));
    r1 = std::clamp(int((I64(r.bottom) + Tile - 1) / Tile), r0 + 1, std::max(r0 + 1, m_tiles.height));
}

// The last column and row are cut at the level's edge: with a width of 100, column 1 spans 64 to
// 100.
RectT<int> PyramidLevel::tileRect(int column, int row) const noexcept
{
    const I64 x0 = I64(column) * Tile;
    const I64 y0 = I64(row) * Tile;
    return RectT<int>(
        int(x0), int(y0), int(std::min<I64>(x0 + Tile, m_size.width)), int(std::min<I64>(y0 + Tile, m_size.height)));
}

void PyramidLevel::ValidateData(const RectT<int>& rect, Channel c) const
{
    if (!m_owner || rect.isEmpty())
        return;
    // A tile that another thread computes is waited for and looked at again: an invalidation may
    // have come meanwhile, and then this read computes it.
    std::vector<int> busy;
    for (;;) {
        busy.clear();
        validatePass(rect, c, busy);
        if (busy.empty())
            return;
        // Tiles are listed as busy only for a valid channel code, so the shift stays in range. The
        // state mutex taken by this pass has been released by now, though a coarser or finer level
        // validating through this one still holds it.
        for (int index : busy)
            waitUntilComputed(size_t(index), 1u << c);
    }
}

// The acquire load pairs with the release in validatePass: whoever sees the bit cleared also sees
// the tile's pixels in the slot.
bool PyramidLevel::isBusy(size_t index, std::uint32_t bit) const noexcept
{
    return index < m_busy.size() && (m_busy[index].load(std::memory_order_acquire) & bit) != 0;
}

// Returns once none of the given bits is set. The wait ends on a change of any bit in the word, so
// the word is loaded and tested again: waiting for 0010 in 0110, a reader clearing 0100 wakes this
// thread, which then waits on 0010.
void PyramidLevel::waitUntilComputed(size_t index, std::uint32_t bit) const
{
    if (index >= m_busy.size())
        return;
    for (std::uint32_t word = m_busy[index].load(std::memory_order_acquire); word & bit;
         word = m_busy[index].load(std::memory_order_acquire))
        m_busy[index].wait(word, std::memory_order_acquire);
}

void PyramidLevel::waitForComputations() const
{
    for (size_t i = 0; i < m_busy.size(); ++i)
        waitUntilComputed(i, ~0u);
}

// Works in three steps: choose and mark tiles under the state mutex, scale them with no lock held,
// then put them into the slot and clear the marks. The last two steps must not ask for the state
// mutex, because a thread waiting for these tiles may be holding it.
void PyramidLevel::validatePass(const RectT<int>& rect, Channel c, std::vector<int>& busy) const
{
    struct Work
    {
        size_t index;
        RectT<int> tile, from;
    };
    std::vector<Work> work;
    SmartPtr<DataChannel> from; // held: the source level may replace its object meanwhile
    SmartPtr<DataChannel> into; // this reader's own tiles, put into the slot when computed
    const std::uint32_t bit = validSlot(c) ? 1u << c : 0u;
    bool coarser = false, picking = false;
    {
        StateGuard state(m_owner->stateMutex());
        // Done before the early returns, so that a read of the base level counts as well.
        // InvalidateData spreads a change only if it enlarges the pending region; without this
        // exclusion a later change here would not reach the levels derived from it.
        m_pending.Exclude(RectT<int>(clampInt(floorTile(rect.left)), clampInt(floorTile(rect.top)),
            clampInt(ceilTile(rect.right)), clampInt(ceilTile(rect.bottom))));
        const int base = m_owner->baseLevel();
        if (m_index == base || !validSlot(c))
            return;
        {
            Guard guard(m_lock);
            if (!m_slots[c])
                return;
        }
        coarser = m_index > base;
        // The source is one step nearer the base: with base 2, level 3 reads level 2, level 1
        // reads level 2 and level 0 reads level 1.
        const int sourceIndex = coarser ? m_index - 1 : m_index + 1;
        if (sourceIndex < 0 || sourceIndex >= m_owner->levelCount())
            return;
        const PyramidLevel& source = m_owner->level(sourceIndex);
        // Palette indices cannot be averaged, since the mean of two indices names an unrelated
        // entry; one sample of each 2x2 block is picked instead. Without filtering flags the same
        // is done for every image.
        picking = m_owner->palette() || m_owner->filteringFlags() == 0;

        int c0, r0, c1, r1;
        tileRange(rect, c0, r0, c1, r1);
        for (int row = r0; row < r1; ++row) {
            for (int column = c0; column < c1; ++column) {
                const size_t index = size_t(row) * size_t(m_tiles.width) + size_t(column);
                if (index >= m_valid.size())
                    continue;
                // Tested before validity, because a tile being computed already has its valid bit
                // set; the other order would take it as finished while the slot still holds old
                // pixels.
                if (isBusy(index, bit)) {
                    busy.push_back(int(index));
                    continue;
                }
                if (m_valid[index] & bit)
                    continue;
                const RectT<int> t = tileRect(column, row);
                // The source area is twice the tile when reducing and half of it when enlarging,
                // cut at the source's edge. Tile column 1 (64 to 128) reads 128 to 256 of the
                // finer level, or 32 to 64 of the coarser one.
                const RectT<int> s = coarser
                    ? RectT<int>(int(2 * I64(t.left)), int(2 * I64(t.top)),
                        int(std::min<I64>(2 * I64(t.right), source.width())),
                        int(std::min<I64>(2 * I64(t.bottom), source.height())))
                    : RectT<int>(t.left / 2, t.top / 2, int(std::min<I64>((I64(t.right) + 1) / 2, source.width())),
                        int(std::min<I64>((I64(t.bottom) + 1) / 2, source.height())));
                // Recurses until the base, under the state mutex, which is recursive for this. On
                // return the source tiles are in the source's slot, and they have left its pending
                // region, so a change of them will spread to this level.
                source.ValidateData(s, c);
                // Set before computing: an invalidation arriving meanwhile clears it again.
                m_valid[index] |= bit;
                m_busy[index].fetch_or(bit, std::memory_order_relaxed);
                work.push_back(Work { index, t, s });
            }
        }
        if (work.empty())
            return;
        // Both locks are held, this level's first, so that the two slots are read together. The
        // lock covers only taking references and tiles, not the scaling.
        Guard mine(m_lock);
        Guard theirs(source.m_lock);
        if (m_slots[c] && source.m_slots[c]) {
            from = source.m_slots[c];
            // Each tile starts from the slot's, as a write into the slot would: what the scaling
            // does not reach keeps its value.
            into = SmartPtr<DataChannel>(new DataChannel(m_slots[c]->size(), m_slots[c]->channelType()));
            for (const Work& w : work)
                into->tileCopy(int(w.index), *m_slots[c], int(w.index));
        }
    }
    if (into) {
        for (const Work& w : work) {
            if (!coarser)
                scaleData<ScaleNearest>(into.get(), from.get(), w.tile, w.from);
            else if (picking)
                scaleData<ScaleSample2x2>(into.get(), from.get(), w.tile, w.from);
            else
                scaleData<ScaleMean2x2>(into.get(), from.get(), w.tile, w.from);
            // Counted per channel: validating one tile for three channels adds 3.
            m_computed.fetch_add(1, std::memory_order_relaxed);
        }
        // The slot is looked at again, since it may have changed while no lock was held. Only this
        // reader's tiles are copied in, so tiles that other readers have stored in the same
        // channel meanwhile are kept.
        Guard mine(m_lock);
        if (m_slots[c]) {
            unshareLocked(c);
            for (const Work& w : work)
                m_slots[c]->tileCopy(int(w.index), *into, int(w.index));
        }
    }
    // Runs even when nothing was scaled, or readers waiting for these tiles would never wake. The
    // mark is cleared only after the pixels are in the slot, and with release order, so that a
    // woken reader finds them. If an invalidation came meanwhile, the valid bit is already gone
    // and the next read computes the tile again.
    for (const Work& w : work) {
        m_busy[w.index].fetch_and(~bit, std::memory_order_release);
        m_busy[w.index].notify_all();
    }
}

// The rectangle is in this level's own pixels. It is snapped outwards to whole tiles and cut to
// the level, so 70 to 100 becomes 64 to 128 on a wide level. The channel is only handed on to the
// neighbours: the whole validity word of a tile is cleared.
void PyramidLevel::InvalidateData(const RectT<int>& rect, Channel c)
{
    if (!m_owner || rect.isEmpty())
        return;
    StateGuard state(m_owner->stateMutex());
    const I64 x0 = std::max<I64>(floorTile(rect.left), 0);
    const I64 y0 = std::max<I64>(floorTile(rect.top), 0);
    const I64 x1 = std::min<I64>(ceilTile(rect.right), m_size.width);
    const I64 y1 = std::min<I64>(ceilTile(rect.bottom), m_size.height);
    const RectT<int> r(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1));
    if (r.isEmpty())
        return;
    // Counted for each level the change reaches, not once per write, because the spreading calls
    // come through here too.
    ++m_owner->m_invalidations;
    const bool grew = m_pending.Include(r);
    const int base = m_owner->baseLevel();
    if (m_index == base) {
        // The owner's changed region is kept in level-0 pixels: at base level 1, 64 to 128 is
        // recorded as 128 to 256. It is recorded before the early return below, so a repeated
        // write to a pending area still counts as a change.
        const int shift = std::clamp(m_index, 0, 31);
        auto up = [shift](I64 v) { return clampInt(v * (I64(1) << shift)); };
        m_owner->m_changed.Include(RectT<int>(up(x0), up(y0), up(x1), up(y1)));
    }
    // The area was already pending, so nothing has read it since the last change, and the levels
    // derived from it were told then.
    if (!grew)
        return;
    if (m_index != base) {
        bool any = false;
        int c0, r0, c1, r1;
        tileRange(r, c0, r0, c1, r1);
        for (int row = r0; row < r1; ++row) {
            for (int column = c0; column < c1; ++column) {
                const size_t index = size_t(row) * size_t(m_tiles.width) + size_t(column);
                if (index < m_valid.size()) {
                    any = any || m_valid[index] != 0;
                    m_valid[index] = 0;
                }
            }
        }
        // No channel was valid in these tiles, so nothing farther from the base can have been
        // derived from them and the spread ends.
        if (!any)
            return;
    }
    // The base level passes this test and the next one and spreads both ways; any other level
    // spreads only away from the base. Halving rounds outwards, so 64 to 192 becomes 32 to 96,
    // which the next level snaps to 0 to 128.
    if (m_index >= base && m_index + 1 < m_owner->levelCount())
        m_owner->level(m_index + 1)
            .InvalidateData(RectT<int>(int(x0 / 2), int(y0 / 2), int((x1 + 1) / 2), int((y1 + 1) / 2)), c);
    if (m_index <= base && m_index > 0)
        m_owner->level(m_index - 1)
            .InvalidateData(RectT<int>(clampInt(2 * x0), clampInt(2 * y0), clampInt(2 * x1), clampInt(2 * y1)), c);
}

// Scales the tile to the snapshot's level and checks every tile beneath it. For a level two steps
// coarser, 64 to 128 becomes 256 to 512, that is columns 4 to 7. The range is cut to the
// snapshot's grid, and a snapshot of the same or a coarser level gives false.
bool PyramidLevel::derivesFromSettled(const RectT<int>& t, const SettledTiles& from, std::uint32_t bit) const
{
    if (from.all)
        return true;
    const int up = m_index - from.level;
    if (up <= 0 || up > 30 || from.across <= 0)
        return false;
    const I64 scale = I64(1) << up;
    const I64 c0 = I64(t.left) * scale / Tile, r0 = I64(t.top) * scale / Tile;
    const I64 c1 = (I64(t.right) * scale + Tile - 1) / Tile, r1 = (I64(t.bottom) * scale + Tile - 1) / Tile;
    const I64 down = I64(from.valid.size()) / from.across;
    for (I64 row = r0; row < std::min(r1, down); ++row)
        for (I64 column = c0; column < std::min<I64>(c1, from.across); ++column)
            if (!(from.valid[size_t(row * from.across + column)] & bit))
                return false;
    return true;
}

void PyramidLevel::AdoptValidTiles(
    const PyramidLevel& source, const RectT<int>& rect, Channel c, const SettledTiles* from)
{
    // Clipped first, because tileRange would turn a rectangle beside the level into its nearest
    // edge tile.
    const RectT<int> clipped = rect & this->rect();
    if (!m_owner || !source.m_owner || &source == this || clipped.isEmpty() || !validSlot(c) || m_index == 0
        || source.m_size.width != m_size.width || source.m_size.height != m_size.height)
        return;
    StateGuard state(m_owner->stateMutex());
    StateGuard theirState(source.m_owner->stateMutex());
    const int base = m_owner->baseLevel();
    // Only levels coarser than the base adopt tiles; those on the finer side are left to be
    // enlarged by a read.
    if (m_index <= base || m_index - 1 >= m_owner->levelCount())
        return;
    const PyramidLevel& finer = m_owner->level(m_index - 1);
    const bool finerIsBase = finer.m_index == base;
    const bool sourceIsBase = source.m_index == source.m_owner->baseLevel();
    const std::uint32_t bit = 1u << c;
    // InvalidateData stops at a level whose touched words are all zero, so a tile adopted above
    // invalid finer tiles could miss a later change. A finer tile still being computed passes,
    // because its bit is already set. The base level has no words and always passes.
    const auto finerValid = [&](const RectT<int>& t) {
        if (finerIsBase)
            return true;
        int fc0, fr0, fc1, fr1;
        finer.tileRange(
            RectT<int>(int(2 * I64(t.left)), int(2 * I64(t.top)), int(std::min<I64>(2 * I64(t.right), finer.width())),
                int(std::min<I64>(2 * I64(t.bottom), finer.height()))),
            fc0, fr0, fc1, fr1);
        for (int row = fr0; row < fr1; ++row)
            for (int column = fc0; column < fc1; ++column) {
                const size_t index = size_t(row) * size_t(finer.m_tiles.width) + size_t(column);
                if (index >= finer.m_valid.size() || !(finer.m_valid[index] & bit))
                    return false;
            }
        return true;
    };
    Guard mine(m_lock);
    Guard theirs(source.m_lock);
    // Tiles are taken over as they are, without conversion, so both channels must have the same
    // type.
    if (!m_slots[c] || !source.m_slots[c] || m_slots[c]->channelType() != source.m_slots[c]->channelType())
        return;
    unshareLocked(c);
    DataChannel* dst = m_slots[c].get();
    const DataChannel& src = *source.m_slots[c];
    int c0, r0, c1, r1;
    tileRange(clipped, c0, r0, c1, r1);
    for (int row = r0; row < r1; ++row) {
        for (int column = c0; column < c1; ++column) {
            const size_t index = size_t(row) * size_t(m_tiles.width) + size_t(column);
            // Tiles that are already valid, or that a reader here is computing, are left alone.
            if (index >= m_valid.size() || (m_valid[index] & bit) || isBusy(index, bit))
                continue;
            if (!sourceIsBase
                && (index >= source.m_valid.size() || !(source.m_valid[index] & bit) || source.isBusy(index, bit)))
                continue;
            const RectT<int> t = tileRect(column, row);
            if (!finerValid(t) || (from && !derivesFromSettled(t, *from, bit)))
                continue;
            // The same index serves both sides because the sizes, and so the tile grids, were
            // found equal. No busy mark is needed: the pixels are in place before the valid bit is
            // set, and the state mutex is held throughout.
            dst->tileCopy(int(index), src, int(index));
            m_valid[index] |= bit;
            m_pending.Exclude(t);
            // As a read here would: the finer tiles are now derived from, so that a change of
            // them spreads to this one again.
            finer.m_pending.Exclude(RectT<int>(int(2 * I64(t.left)), int(2 * I64(t.top)),
                clampInt(ceilTile(2 * I64(t.right))), clampInt(ceilTile(2 * I64(t.bottom)))));
        }
    }
}

// An empty rectangle, or one beside the level, returns the channel without validating anything.
// The pointer carries no reference and the lock ends with the call; sharedChannel gives an object
// that can be held.
const DataChannel* PyramidLevel::channelReadOnly(const RectT<int>& rect, Channel c) const
{
    const RectT<int> clipped = rect.isEmpty() ? rect : (rect & this->rect());
    if (!clipped.isEmpty())
        ValidateData(clipped, c);
    if (!validSlot(c))
        return nullptr;
    Guard guard(m_lock);
    return m_slots[c].get();
}

DataChannel* PyramidLevel::channelWriteOnly(const RectT<int>& rect, Channel c)
{
    if (!validSlot(c))
        return nullptr;
    // The rectangle need not be clipped here, as InvalidateData cuts it to the level. The call
    // must finish before the spin lock is taken, because it locks the state mutex.
    InvalidateData(rect, c);
    Guard guard(m_lock);
    unshareLocked(c);
    return m_slots[c].get();
}

DataChannel* PyramidLevel::channelReadWrite(const RectT<int>& rect, Channel c)
{
    if (!validSlot(c))
        return nullptr;
    const RectT<int> clipped = rect.isEmpty() ? rect : (rect & this->rect());
    if (!clipped.isEmpty()) {
        // Validated first, so that the pixels to be modified are current. That also takes the area
        // out of the pending region, so the invalidation finds it newly pending and goes on to the
        // levels derived from it.
        ValidateData(clipped, c);
        InvalidateData(clipped, c);
    }
    Guard guard(m_lock);
    unshareLocked(c);
    return m_slots[c].get();
}

tRegion<int> PyramidLevel::pendingRegion() const
{
    std::unique_lock<std::recursive_mutex> state;
    if (m_owner)
        state = std::unique_lock<std::recursive_mutex>(m_owner->stateMutex());
    // The copy is made before the lock is released, as locals are destroyed after the return value
    // has been built.
    return m_pending;
}

std::uint32_t PyramidLevel::settledValidity(int tileIndex) const
{
    std::unique_lock<std::recursive_mutex> state;
    if (m_owner)
        state = std::unique_lock<std::recursive_mutex>(m_owner->stateMutex());
    // The base level holds the authoritative data, so it reports every bit set, including those of
    // channels it does not have.
    if (isBaseLevel() || tileIndex < 0 || size_t(tileIndex) >= m_valid.size())
        return ~0u;
    const size_t i = size_t(tileIndex);
    // With valid bits 0110 and busy bits 0100 the result is 0010: only that channel's pixels are
    // already in the slot.
    return m_valid[i] & ~(i < m_busy.size() ? m_busy[i].load(std::memory_order_acquire) : 0u);
}

SettledTiles PyramidLevel::settledTiles() const
{
    SettledTiles settled;
    settled.level = m_index;
    settled.across = m_tiles.width;
    std::unique_lock<std::recursive_mutex> state;
    if (m_owner)
        state = std::unique_lock<std::recursive_mutex>(m_owner->stateMutex());
    // For the base the flag stands in for the words, which it does not keep; derivesFromSettled
    // tests the flag first.
    settled.all = isBaseLevel();
    if (settled.all)
        return settled;
    settled.valid = m_valid;
    for (size_t i = 0; i < settled.valid.size() && i < m_busy.size(); ++i)
        settled.valid[i] &= ~m_busy[i].load(std::memory_order_acquire);
    return settled;
}

std::uint32_t PyramidLevel::tileValidity(int tileIndex) const
{
    std::unique_lock<std::recursive_mutex> state;
    if (m_owner)
        state = std::unique_lock<std::recursive_mutex>(m_owner->stateMutex());
    if (isBaseLevel() || tileIndex < 0 || size_t(tileIndex) >= m_valid.size())
        return ~0u;
    // Includes channels whose tile is marked but still being computed; settledValidity leaves
    // those out.
    return m_valid[size_t(tileIndex)];
}

} // namespace Nuvra::DataStorage
