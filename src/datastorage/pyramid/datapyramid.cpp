/*
 * Builds a stack of image levels, each half the size of the one before, and keeps it in step with
 * other pyramids, levels, planes and single channels. One level is the base that holds the source
 * pixels; the others carry a validity word per tile. Assignment between matching layouts compares
 * channels, shares them and invalidates an area, then announces at most one kind of change;
 * otherwise a new pyramid is built and swapped in. m_stateMutex guards the level bookkeeping and
 * the changed area, spin locks guard the channel slots, and signals are emitted outside the guards
 * taken here.
 */
#include "datastorage/pyramid/datapyramid.h"

#include "datastorage/plane/pixelplane.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Nuvra::DataStorage {

namespace {

using Guard = std::lock_guard<const SpinLock>;
using StateGuard = std::lock_guard<std::recursive_mutex>;
using I64 = std::int64_t;

std::atomic<int> g_changeCounter { 0 };

I64 tileSpan(int extent) noexcept
{
    // Rounds up: 64 gives 1 and 65 gives 2. The sum is formed in 64 bits because adding 63 to an
    // extent near the int maximum would overflow.
    return (I64(extent) + 63) / 64;
}

SizeT<int> usableSize(const SizeT<int>& size) noexcept
{
    // An empty size becomes a single tile, so the pyramid still gets one level.
    return size.isEmpty() ? SizeT<int>(64, 64) : size;
}

PixelFormat singleChannelFormat(Channel code, ChannelType type)
{
    PixelFormat format;
    format.addChannel(code, type);
    format.buildTables();
    return format;
}

bool samePalette(const DataPalette& a, const DataPalette& b) noexcept
{
    if (a.count != b.count || a.flag != b.flag)
        return false;
    // Equal counts may still lie outside the array, so the clamp keeps memcmp() within `entries`.
    // Entries beyond the count are ignored, and with a count of 0 the palettes compare equal.
    const I64 n = std::clamp<I64>(a.count, 0, DataPalette::MaxEntries);
    return std::memcmp(a.entries, b.entries, size_t(n) * sizeof(a.entries[0])) == 0;
}

} // namespace

int CalcPyramidLevels(const SizeT<int>& size)
{
    // The longer side in tiles sets the count: 1000 x 300 gives max(16, 5) = 16, then 8, 4, 2 and
    // 1, so five levels. Halving rounds up, as the level sizes do in Init(), so the last level
    // fits into one tile.
    I64 t = std::max(tileSpan(size.width), tileSpan(size.height));
    if (t <= 0)
        return 0;
    int levels = 1;
    while (t > 1) {
        t = (t + 1) / 2;
        ++levels;
    }
    return levels;
}

int takeChangeNumber()
{
    int current = g_changeCounter.load(std::memory_order_relaxed);
    // A failed exchange reloads `current`, so the next number is worked out again from the latest
    // value. After success `current` still holds the replaced number, and the return line derives
    // the stored one from it. Relaxed order is enough for distinct steps of the counter but orders
    // no other data between threads.
    while (!g_changeCounter.compare_exchange_weak(current, nextChangeNumber(current), std::memory_order_relaxed)) { }
    return nextChangeNumber(current);
}

// ---- construction -------------------------------------------------------------------------

DataPyramid::DataPyramid() = default;

DataPyramid::DataPyramid(const PixelPlane& plane)
{
    const PixelFormat format = plane.pixelFormat(FilterColor | FilterExtra);
    Init(usableSize(plane.size()), format, plane.palette(), plane.profile(), true);
    PyramidLevel& level0 = m_levels.front();
    // The slots share the plane's channel objects through smart pointers, without copying pixels;
    // the lock keeps the plane's pointers steady while they are read.
    Guard guard(plane.spinLock());
    for (int i = 0; i < format.count(); ++i) {
        const Channel code = format.descriptor(i).channel;
        if (PyramidLevel::validSlot(code))
            level0.m_slots[code] = plane.m_channels[code];
    }
}

DataPyramid::DataPyramid(const PyramidLevel& level)
{
    const PixelFormat format = level.pixelFormat(FilterColor | FilterExtra);
    Init(usableSize(level.size()), format, level.palette(), level.profile(), true);
    PyramidLevel& level0 = m_levels.front();
    for (int i = 0; i < format.count(); ++i) {
        const Channel code = format.descriptor(i).channel;
        if (!PyramidLevel::validSlot(code))
            continue;
        // Called for its effect, with the result ignored: the source need not be a base level, and
        // the pointer fetched next could otherwise lead to stale tiles.
        level.channelReadOnly(level0.rect(), code);
        level0.m_slots[code] = level.sharedChannel(code);
    }
}

DataPyramid::DataPyramid(const DataChannel& channel, Channel code)
{
    Init(
        usableSize(channel.size()), singleChannelFormat(code, channel.channelType()), PalettePtr(), ProfilePtr(), true);
    if (PyramidLevel::validSlot(code)) {
        Guard guard(m_levels.front().m_lock);
        m_levels.front().m_slots[code] = SmartPtr<DataChannel>(new DataChannel(channel));
    }
}

DataPyramid::DataPyramid(const PalettePtr& palette, const SizeT<int>& size, const ProfilePtr& profile)
{
    Init(usableSize(size), singleChannelFormat(ChIndexed, TypeU8), palette, profile, false);
    m_filteringFlags = 0;
}

DataPyramid::DataPyramid(ChannelType type, const SizeT<int>& size)
{
    Init(usableSize(size), singleChannelFormat(ChAlpha, type), PalettePtr(), ProfilePtr(), false);
}

DataPyramid::DataPyramid(
    const ChannelSet& channels, ChannelType type, const SizeT<int>& size, const ProfilePtr& profile)
{
    Init(usableSize(size), PixelFormat(channels, type), PalettePtr(), profile, false);
}

DataPyramid::DataPyramid(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile)
{
    Init(usableSize(size), format, PalettePtr(), profile, false);
}

DataPyramid::DataPyramid(const DataPyramid& other)
    : QObject()
{
    {
        // One lock spans the copy, so that levels, base index and flags belong together. The
        // QObject part is not copied, so signal connections stay with `other`.
        StateGuard state(other.m_stateMutex);
        m_baseLevel = other.m_baseLevel;
        std::vector<PyramidLevel> levels(other.m_levels);
        m_levels.swap(levels);
        m_palette = other.m_palette;
        m_profile = other.m_profile;
        m_filteringFlags = other.m_filteringFlags;
    }
    resetOwners();
    if (!m_levels.empty())
        m_changed = m_levels.front().rect();
}

DataPyramid::~DataPyramid()
{
    m_profile.reset();
    m_palette.reset();
    m_levels.clear();
    m_changed.clear();
}

void DataPyramid::Init(
    SizeT<int> size, const PixelFormat& format, const PalettePtr& palette, const ProfilePtr& profile, bool fillsLevel0)
{
    ChannelType first = 0;
    bool haveFirst = false;
    for (int i = 0; i < format.count(); ++i) {
        const ChannelDescriptor& d = format.descriptor(i);
        if (d.channel == ChNone)
            continue;
        // qFatal() ends the program, so these are conditions callers must meet: codes 1 to 16
        // (ChNone is skipped), negative type codes, one type for all channels, and a palette
        // exactly when the channel is ChIndexed. With a palette the type must be TypeU8.
        if (d.channel < 1 || d.channel > ChExtra)
            qFatal("Unsupported ChannelId: %d\n", d.channel);
        if (d.channel == ChIndexed && !palette)
            qFatal("For indexed mode, palette must be defined\n");
        if (d.channel != ChIndexed && palette)
            qFatal("Unsupported ChannelId: %d with palette\n", d.channel);
        if (d.type >= 0)
            qFatal("Unsupported ChannelType: %d\n", d.type);
        if (!haveFirst) {
            first = d.type;
            haveFirst = true;
        } else if (d.type != first) {
            qFatal("Expected ChannelType: %d\n", first);
        }
        if (palette && first != TypeU8)
            qFatal("Palette supported only 8bit channel type\n");
    }

    m_palette = palette;
    m_profile = profile;

    int count = CalcPyramidLevels(size);
    if (count <= 0) {
        size = SizeT<int>(64, 64);
        count = 1;
    }
    std::vector<PyramidLevel> fresh(static_cast<size_t>(count));
    m_levels.swap(fresh);
    fresh.clear();

    // Sizes round up and never fall below 1: 1000 x 300 is followed by 500 x 150, 250 x 75, 125 x
    // 38 and 63 x 19. Only level 0 can get the fillsLevel0 flag, which the constructors set when
    // they fill its slots themselves right afterwards.
    SizeT<int> levelSize = size;
    for (int k = 0; k < count; ++k) {
        m_levels[size_t(k)].Init(this, k, levelSize, format, k == 0 && fillsLevel0);
        levelSize = SizeT<int>(
            std::max(1, int((I64(levelSize.width) + 1) >> 1)), std::max(1, int((I64(levelSize.height) + 1) >> 1)));
    }
}

void DataPyramid::resetOwners() noexcept
{
    // Needed whenever the vector was copied or exchanged, because FastUpdate() and operator= use
    // m_owner to tell whether a level belongs to this pyramid.
    for (PyramidLevel& level : m_levels)
        level.m_owner = this;
}

// ---- signals ------------------------------------------------------------------------------

tRegion<int> DataPyramid::changedRegion() const
{
    StateGuard state(m_stateMutex);
    return m_changed;
}

// Emits first and clears afterwards, so that a directly called slot can still read the area from
// changedRegion(). The mutex is taken only after the signal, so this function does not hold it
// while slots run.
void DataPyramid::setChangedAndEmit(void (DataPyramid::*signal)(int), int number)
{
    (this->*signal)(number);
    StateGuard state(m_stateMutex);
    m_changed.clear();
}

void DataPyramid::NotifyChanges()
{
    {
        // The inner block releases the mutex before the signal. With nothing recorded, no change
        // number is used up either.
        StateGuard state(m_stateMutex);
        if (m_changed.isEmpty())
            return;
    }
    setChangedAndEmit(&DataPyramid::Updated, takeChangeNumber());
}

void DataPyramid::setProfile(const ProfilePtr& profile)
{
    if (m_profile == profile)
        return;
    m_profile = profile;
    // This signal goes out whatever m_changed holds and empties it, so changes recorded earlier
    // get no Updated signal of their own.
    setChangedAndEmit(&DataPyramid::ProfileChanged, takeChangeNumber());
}

void DataPyramid::swap(DataPyramid& other)
{
    if (&other == this)
        return;
    {
        // std::scoped_lock takes both mutexes without deadlock, even if another thread swaps the
        // same two in the opposite order. Connections stay with their QObject, so both sides have
        // to announce the new content.
        std::scoped_lock both(m_stateMutex, other.m_stateMutex);
        std::swap(m_baseLevel, other.m_baseLevel);
        m_levels.swap(other.m_levels);
        m_palette.swap(other.m_palette);
        m_profile.swap(other.m_profile);
        std::swap(m_filteringFlags, other.m_filteringFlags);
        resetOwners();
        other.resetOwners();
        ++m_invalidations;
        ++other.m_invalidations;
    }
    // Both signals carry the same number, as they report one exchange, and each side counts its
    // whole level 0 as changed.
    const int n = takeChangeNumber();
    for (DataPyramid* p : { this, &other }) {
        {
            StateGuard state(p->m_stateMutex);
            p->m_changed = p->m_levels.empty() ? RectT<int>() : p->m_levels.front().rect();
        }
        p->setChangedAndEmit(&DataPyramid::Recreated, n);
    }
}

// ---- assignment and fast update -----------------------------------------------------------

void DataPyramid::rebaseLocked(int newBase)
{
    // The caller must hold m_stateMutex. Afterwards the new base has an empty m_valid, while the
    // others have one zeroed word per tile (80 words for 16 x 5 tiles), so no tile outside the
    // base counts as computed.
    ++m_invalidations;
    // A tile computed from the old base would land in a level that may now be the base.
    for (const PyramidLevel& level : m_levels)
        level.waitForComputations();
    for (PyramidLevel& level : m_levels) {
        level.m_pending.Include(level.rect());
        if (level.m_index == newBase)
            level.m_valid.clear();
        else
            level.m_valid.assign(size_t(level.m_tiles.width) * size_t(level.m_tiles.height), 0u);
    }
    m_baseLevel = newBase;
    m_changed = m_levels.front().rect();
}

void DataPyramid::SetBaseLevel(int level, bool computeFirst)
{
    if (level == m_baseLevel || level < 0 || level >= levelCount())
        return;
    StateGuard state(m_stateMutex);
    std::uint32_t mask = 0;
    if (computeFirst) {
        PyramidLevel& target = m_levels[size_t(level)];
        // This has to run before m_baseLevel changes, because the target's tiles are still derived
        // from the old base. Bit c of the mask stands for channel c: channels 1, 2 and 3 give 2 +
        // 4 + 8 = 14.
        for (Channel c : m_levels.front().channelSet(FilterColor | FilterExtra)) {
            target.ValidateData(target.rect(), c);
            mask |= 1u << c;
        }
    }
    for (const PyramidLevel& l : m_levels)
        l.waitForComputations();
    PyramidLevel& old = m_levels[size_t(m_baseLevel)];
    old.m_valid.assign(size_t(old.m_tiles.width) * size_t(old.m_tiles.height), 0u);
    m_baseLevel = level;
    m_levels[size_t(level)].m_valid.clear();
    // The old base still holds the pixels that the new one was computed from, so its tiles are
    // marked valid for those channels and the other levels keep their records. Without computing
    // first, rebaseLocked() discards all records.
    if (computeFirst)
        std::fill(old.m_valid.begin(), old.m_valid.end(), mask);
    else
        rebaseLocked(level);
    // The area is only recorded; no signal is sent here, and it waits for a later one such as that
    // of NotifyChanges().
    m_changed = m_levels.front().rect();
}

void DataPyramid::announce(const ProfilePtr& profile, const PalettePtr& palette)
{
    void (DataPyramid::*signal)(int) = nullptr;
    // At most one signal is chosen, in the order profile, palette, pixels. Whichever it is,
    // setChangedAndEmit() empties m_changed. A different palette object with equal contents is not
    // taken over and does not count as a palette change.
    if (!(m_profile == profile)) {
        m_profile = profile;
        m_palette = palette;
        signal = &DataPyramid::ProfileChanged;
    } else if (m_palette && !(m_palette == palette) && (!palette || !samePalette(*m_palette, *palette))) {
        m_palette = palette;
        signal = &DataPyramid::PaletteChanged;
    } else {
        StateGuard state(m_stateMutex);
        if (!m_changed.isEmpty())
            signal = &DataPyramid::Updated;
    }
    if (signal)
        setChangedAndEmit(signal, takeChangeNumber());
}

template <class Source>
DataPyramid& DataPyramid::fastUpdateFrom(
    const Source& source, const PyramidLevel* sourceLevel, const tRegion<int>& region)
{
    if (m_levels.empty())
        return *this;
    PyramidLevel& target = m_levels[size_t(m_baseLevel)];
    // Our own channel set decides what is taken over; further channels of the source are ignored.
    const ChannelSet set = m_levels.front().channelSet(FilterColor | FilterExtra);
    // Validate the source before any lock of ours is taken: validation takes the source
    // pyramid's state guard and its level locks.
    if (sourceLevel) {
        for (Channel c : set)
            for (const RectT<int>& r : region)
                sourceLevel->channelReadOnly(r, c);
    }
    ProfilePtr profile;
    PalettePtr palette;
    {
        StateGuard state(m_stateMutex);
        Guard mine(target.m_lock);
        Guard theirs(source.spinLock());
        bool first = true;
        // Only pointers are assigned, so source and target share the channel objects afterwards.
        // Both spin locks are held for the whole loop, so code that takes them cannot meet a mix
        // of old and new slots.
        for (Channel c : set) {
            SmartPtr<DataChannel> incoming;
            if constexpr (std::is_same_v<Source, PixelPlane>)
                incoming = source.m_channels[c];
            else
                incoming = source.m_slots[c];
            target.m_slots[c] = incoming;
            if (first) {
                for (const RectT<int>& r : region)
                    target.InvalidateData(r, c);
                first = false;
            }
        }
        // Read while the source is locked but announced after the block, so that slots do not run
        // under the spin locks.
        profile = source.profile();
        palette = source.palette();
    }
    announce(profile, palette);
    return *this;
}

DataPyramid& DataPyramid::FastUpdate(const DataPyramid& source, const tRegion<int>& region)
{
    // The source level with the same index as our base is used, so with base 2 the source needs at
    // least three levels; otherwise nothing happens.
    if (&source == this || m_baseLevel >= source.levelCount())
        return *this;
    const PyramidLevel& level = source.level(m_baseLevel);
    return fastUpdateFrom(level, &level, region);
}

DataPyramid& DataPyramid::FastUpdate(const PyramidLevel& source, const tRegion<int>& region)
{
    // For a level of our own, source and target could be the same object, and fastUpdateFrom()
    // would then take one spin lock twice.
    if (source.m_owner == this)
        return *this;
    return fastUpdateFrom(source, &source, region);
}

DataPyramid& DataPyramid::FastUpdate(const PixelPlane& source, const tRegion<int>& region)
{
    return fastUpdateFrom(source, nullptr, region);
}

DataPyramid& DataPyramid::FastUpdate(Channel code, const DataChannel& channel, const tRegion<int>& region)
{
    if (m_levels.empty() || !PyramidLevel::validSlot(code))
        return *this;
    PyramidLevel& target = m_levels[size_t(m_baseLevel)];
    // The copy is made before the lock and the previous channel, which the swap leaves in `copy`,
    // is released after it. Only the exchange of pointers happens under the spin lock.
    SmartPtr<DataChannel> copy(new DataChannel(channel));
    {
        Guard guard(target.m_lock);
        target.m_slots[code].swap(copy);
    }
    copy.reset();
    for (const RectT<int>& r : region)
        target.InvalidateData(r, code);
    NotifyChanges();
    return *this;
}

template <class Source>
void DataPyramid::assignCompatible(const Source& source, const PyramidLevel* sourceLevel, int w,
    const ProfilePtr& profile, int filteringFlags, bool compareTiles)
{
    // Becomes the area to invalidate: the whole level when the base moves, the comparison is
    // turned off or the profile differs, and otherwise only what is pending or found to differ.
    tRegion<int> region;
    const PyramidLevel& target = m_levels[size_t(w)];
    if (m_baseLevel != w) {
        // The validity records were kept for another base: start over from the new one.
        StateGuard state(m_stateMutex);
        rebaseLocked(w);
        region = target.rect();
    } else if (compareTiles && m_profile == profile) {
        const ChannelSet set = m_levels.front().channelSet(FilterColor | FilterExtra);
        // A level that is not its pyramid's base is brought up to date first, or stale tiles
        // could compare equal to ours.
        if (sourceLevel && !sourceLevel->isBaseLevel())
            for (Channel c : set)
                sourceLevel->channelReadOnly(sourceLevel->rect(), c);
        // Starting from the pending area keeps it in the update even where the channels now
        // compare equal.
        region = target.pendingRegion();
        Guard mine(target.m_lock);
        Guard theirs(source.spinLock());
        for (Channel c : set) {
            const DataChannel* ours = target.m_slots[c].get();
            const DataChannel* theirsChannel;
            if constexpr (std::is_same_v<Source, PixelPlane>)
                theirsChannel = source.m_channels[c].get();
            else
                theirsChannel = source.m_slots[c].get();
            // A channel present on one side only counts as a difference everywhere; two null
            // pointers count as equal.
            if (ours && theirsChannel)
                ours->fastAddDifferences(*theirsChannel, region);
            else if (ours != theirsChannel)
                region.Include(target.rect());
        }
    } else {
        region = target.rect();
    }
    {
        StateGuard state(m_stateMutex);
        // m_changed is kept in level 0 coordinates, so rectangles of another level cannot be added
        // to it as they are.
        if (w == 0)
            for (const RectT<int>& r : region)
                m_changed.Include(r);
        m_baseLevel = w;
        m_filteringFlags = filteringFlags;
    }
    // Runs even with an empty region, because the channel pointers, profile and palette still have
    // to be taken over. The spin locks of the comparison were released with their block and are
    // taken anew there.
    if constexpr (std::is_same_v<Source, PixelPlane>)
        fastUpdateFrom(source, nullptr, region);
    else
        fastUpdateFrom(source, sourceLevel, region);
}

DataPyramid& DataPyramid::operator=(const DataPyramid& other)
{
    if (&other == this)
        return *this;
    // Palettes are compared only for presence. A difference in contents does not force a rebuild;
    // announce() reports it as PaletteChanged.
    const bool compatible = !m_levels.empty() && !other.m_levels.empty() && other.size() == size()
        && other.level(0).channelType(ChNone) == level(0).channelType(ChNone)
        && other.level(0).channelSet(FilterColor | FilterExtra) == level(0).channelSet(FilterColor | FilterExtra)
        && bool(other.m_palette) == bool(m_palette);
    if (!compatible) {
        // The copy is complete before anything here changes, so an exception while copying leaves
        // this pyramid as it was. The old content is destroyed with the temporary.
        DataPyramid copy(other);
        swap(copy);
        return *this;
    }
    const int w = other.m_baseLevel;
    const PyramidLevel& level = other.level(w);
    // The source's base index is adopted too, so that its base channels land in our base.
    // Differing filtering flags turn the comparison off, and the whole level is invalidated.
    assignCompatible(
        level, &level, w, other.m_profile, other.m_filteringFlags, m_filteringFlags == other.m_filteringFlags);
    return *this;
}

DataPyramid& DataPyramid::operator=(const PyramidLevel& level)
{
    if (level.m_owner == this)
        return *this;
    const bool compatible = !m_levels.empty() && level.size() == size()
        && level.channelType(ChNone) == this->level(0).channelType(ChNone)
        && level.channelSet(FilterColor | FilterExtra) == this->level(0).channelSet(FilterColor | FilterExtra)
        && bool(level.palette()) == bool(m_palette);
    if (!compatible) {
        DataPyramid copy(level);
        swap(copy);
        return *this;
    }
    // The given level becomes our level 0 whatever its index in its own pyramid. If it has no
    // owner, our own flags stand in, and the comparison is then requested.
    const int flags = level.m_owner ? level.m_owner->m_filteringFlags : m_filteringFlags;
    assignCompatible(level, &level, 0, level.profile(), flags, m_filteringFlags == flags);
    return *this;
}

DataPyramid& DataPyramid::operator=(const PixelPlane& plane)
{
    const bool compatible = !m_levels.empty() && plane.size() == size()
        && plane.channelType(ChNone) == level(0).channelType(ChNone)
        && plane.channelSet(FilterAll) == level(0).channelSet(FilterColor | FilterExtra)
        && bool(plane.palette()) == bool(m_palette);
    if (!compatible) {
        DataPyramid copy(plane);
        swap(copy);
        return *this;
    }
    // A plane has no tiles to validate and supplies no filtering flags, hence the null level and
    // our own flags.
    assignCompatible(plane, nullptr, 0, plane.profile(), m_filteringFlags, true);
    return *this;
}

// ---- other operations ---------------------------------------------------------------------

void DataPyramid::resize(const SizeT<int>& size, bool)
{
    // Pixels are not carried over to a new size: an unfilled pyramid is swapped in, and swap()
    // emits Recreated. If the usable size stays the same, nothing changes and the pixels remain.
    const SizeT<int> wanted = usableSize(size);
    if (m_levels.empty()) {
        DataPyramid fresh(TypeU8, wanted);
        fresh.m_profile = m_profile;
        swap(fresh);
        return;
    }
    if (this->size() == wanted)
        return;
    if (m_palette) {
        // Indexed data needs this constructor, because the general one passes no palette and
        // Init() ends the program for ChIndexed without one.
        DataPyramid fresh(m_palette, wanted, m_profile);
        swap(fresh);
        return;
    }
    DataPyramid fresh(level(0).channelSet(FilterColor | FilterExtra), level(0).channelType(ChNone), wanted, m_profile);
    swap(fresh);
}

const DataChannel* DataPyramid::channelReadOnly(Channel code) const
{
    if (m_levels.empty())
        return nullptr;
    const PyramidLevel& base = m_levels[size_t(m_baseLevel)];
    return base.channelReadOnly(base.rect(), code);
}

DataChannel* DataPyramid::channelReadWrite(Channel code)
{
    if (m_levels.empty())
        return nullptr;
    PyramidLevel& base = m_levels[size_t(m_baseLevel)];
    return base.channelReadWrite(base.rect(), code);
}

int DataPyramid::GetLevelForScale(double& scale) const
{
    const int n = levelCount();
    if (n == 0)
        return 0;
    const double eps = double(1e-6f);
    int i = 0;
    // Looks for the first i whose 2^-i is not above the scale, within eps. Written as a negated
    // >=, the test also lets a NaN run on to i == n, where the loop ends.
    while (i < n && !(scale + eps >= std::ldexp(1.0, -i)))
        ++i;
    if (i == 0)
        return 0;
    int level;
    // Unless the scale matches a level, the next finer one is used, so that the caller shrinks
    // rather than enlarges. With five levels, 0.5 gives level 1 and a remaining scale of 1, while
    // 0.3 stops at i = 2 and gives level 1 and 0.6. With three levels, 0.01 gives level 2 and
    // 0.04.
    if (i == n)
        level = n - 1;
    else
        level = std::fabs(scale - std::ldexp(1.0, -i)) <= eps ? i : i - 1;
    scale /= std::ldexp(1.0, -level);
    return level;
}

int DataPyramid::GetLevelForSize(int size) const
{
    const int n = levelCount();
    // Searches from the smallest level for one whose longer side still reaches `size`. With longer
    // sides 1000, 500, 250, 125 and 63, a size of 200 gives level 2. A size above 1000 falls
    // through to level 0, which is therefore not tested.
    for (int k = n - 1; k >= 1; --k) {
        const PyramidLevel& l = m_levels[size_t(k)];
        if (std::max(l.width(), l.height()) >= size)
            return k;
    }
    return 0;
}

} // namespace Nuvra::DataStorage
