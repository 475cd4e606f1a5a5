/*
 * Keeps a raster as one reference-counted channel object per code and lets planes share these
 * objects until one of them writes. Copies and conversions from levels or pyramids take
 * references, and the read-write and write-only accessors replace a shared object by the plane's
 * own before handing it out. Slots, count and common type change together under the spin lock.
 * Larger changes are prepared on a temporary plane and swapped in, so the old contents are
 * released with that temporary after the locks are gone.
 */
#include "datastorage/plane/pixelplane.h"

#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/pyramid/pyramidlevel.h"

#include <cstdint>
#include <mutex>

namespace Nuvra::DataStorage {

namespace {

using Guard = std::lock_guard<const SpinLock>;

// Rounds up, so a partly used tile counts: an extent of 1 or TileSide gives one tile, TileSide + 1
// gives two.
int tilesFor(int extent) noexcept
{
    // 64-bit so that extents near INT_MAX do not overflow; negative extents have no tiles.
    return extent > 0 ? int((std::int64_t(extent) + TileSide - 1) / TileSide) : 0;
}

} // namespace

PixelPlane::PixelPlane() = default;

PixelPlane::PixelPlane(const ChannelSet& set, int type, const SizeT<int>& size, const ProfilePtr& profile)
    : m_commonType(type)
    , m_profile(profile)
{
    setSize(size);
    // No lock is needed while the object is under construction. Members of a set are distinct, so
    // each one fills an empty slot and the count can simply go up.
    for (Channel code : set) {
        if (!validCode(code))
            continue;
        m_channels[code] = SmartPtr<DataChannel>(new DataChannel(size, type));
        ++m_count;
    }
}

PixelPlane::PixelPlane(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile)
    : m_profile(profile)
{
    // The size must be set before the loop, because addChannel() creates new channels with the
    // plane's current size. It also works out the count and the common type.
    setSize(size);
    for (int i = 0; i < format.count(); ++i) {
        const ChannelDescriptor& d = format.descriptor(i);
        if (d.channel != ChNone)
            addChannel(d.channel, d.type);
    }
}

PixelPlane::PixelPlane(const PixelPlane& other)
    : RefCounted(other)
{
    // Only the other plane needs locking, as nobody else can reach this one yet. Holding the lock
    // over the whole copy keeps slots, count and common type consistent with each other.
    Guard guard(other.m_lock);
    m_size = other.m_size;
    m_tilesAcross = other.m_tilesAcross;
    m_tilesDown = other.m_tilesDown;
    m_count = other.m_count;
    m_commonType = other.m_commonType;
    m_palette = other.m_palette;
    m_profile = other.m_profile;
    for (int c = 0; c < ChannelCodeCount; ++c)
        m_channels[c] = other.m_channels[c];
}

PixelPlane::PixelPlane(const DataChannel& channel, Channel code)
{
    // As the first channel of an empty plane it also gives the plane its size and common type. A
    // code outside 0..24 leaves the plane empty.
    addChannel(code, channel);
}

PixelPlane::PixelPlane(const PyramidLevel& level)
    : m_commonType(level.channelType(ChNone))
    , m_palette(level.palette())
    , m_profile(level.profile())
{
    setSize(level.size());
    const RectT<int> whole = level.rect();
    for (Channel code = 1; code < PyramidLevel::SlotCount; ++code) {
        if (!level.hasChannel(code))
            continue;
        // Brings the level's data up to date before it is shared.
        level.channelReadOnly(whole, code);
        SmartPtr<DataChannel> channel = level.sharedChannel(code);
        if (!channel)
            continue;
        m_channels[code] = channel;
        ++m_count;
    }
}

PixelPlane::PixelPlane(const DataPyramid& pyramid)
{
    if (pyramid.levelCount() > 0) {
        // Built aside because palette and profile are then replaced by those of the pyramid
        // itself.
        PixelPlane plane(pyramid.level(0));
        plane.m_palette = pyramid.palette();
        plane.m_profile = pyramid.profile();
        swap(plane);
    }
}

PixelPlane& PixelPlane::operator=(const PyramidLevel& level)
{
    // If building the temporary throws, this plane is still unchanged.
    PixelPlane plane(level);
    swap(plane);
    return *this;
}

PixelPlane& PixelPlane::operator=(const DataPyramid& pyramid)
{
    PixelPlane plane(pyramid);
    swap(plane);
    return *this;
}

PixelPlane& PixelPlane::operator=(const PixelPlane& other)
{
    if (this != &other) {
        PixelPlane copy(other);
        swap(copy);
    }
    return *this;
}

PixelPlane::~PixelPlane()
{
    for (int c = ChannelCodeCount - 1; c >= 0; --c)
        m_channels[c].reset();
    m_profile.reset();
    m_palette.reset();
}

// Takes no lock itself, since addChannel() calls it with the lock already held.
void PixelPlane::setSize(const SizeT<int>& size) noexcept
{
    m_size = size;
    m_tilesAcross = tilesFor(size.width);
    m_tilesDown = tilesFor(size.height);
}

void PixelPlane::addChannel(Channel code, int type)
{
    if (!validCode(code))
        return;
    SmartPtr<DataChannel> current;
    SizeT<int> size;
    {
        Guard guard(m_lock);
        current = m_channels[code];
        size = m_size;
    }
    // A channel that already has the type keeps its object and contents; asking for an existing
    // channel again does not clear it.
    if (current && current->channelType() == type)
        return;
    // Converting a channel may touch every tile: done outside the spin lock, installed under it.
    SmartPtr<DataChannel> fresh(current ? new DataChannel(*current, type) : new DataChannel(size, type));
    // Declared outside the locked block so that the replaced channel, and possibly its tiles, is
    // freed after the lock is released.
    SmartPtr<DataChannel> old;
    {
        Guard guard(m_lock);
        old = std::move(m_channels[code]);
        if (!old)
            ++m_count;
        m_channels[code] = std::move(fresh);
        // A sole channel sets the common type. With more channels a differing type makes it 0:
        // adding a second channel of another type to a TypeU8 plane gives 0.
        if (m_count == 1)
            m_commonType = type;
        else if (type != m_commonType)
            m_commonType = 0;
    }
}

void PixelPlane::addChannel(Channel code, const DataChannel& channel)
{
    if (!validCode(code))
        return;
    SmartPtr<DataChannel> fresh(new DataChannel(channel));
    SmartPtr<DataChannel> old;
    {
        Guard guard(m_lock);
        old = std::move(m_channels[code]);
        if (!old)
            ++m_count;
        const int type = fresh->channelType();
        // Also true when the plane's only channel is replaced, so the plane then takes the new
        // size. With other channels present the plane keeps its size, and the new channel may have
        // a different one.
        if (m_count == 1) {
            setSize(fresh->size());
            m_commonType = type;
        } else if (type != m_commonType) {
            m_commonType = 0;
        }
        m_channels[code] = std::move(fresh);
    }
}

void PixelPlane::dropChannel(Channel code)
{
    if (!validCode(code))
        return;
    // Must stay above the guard: locals are destroyed in reverse order, so the lock is released
    // before the channel is.
    SmartPtr<DataChannel> old;
    Guard guard(m_lock);
    old = std::move(m_channels[code]);
    if (old)
        --m_count;
    // A nonzero common type means the remaining channels still agree, so only 0 calls for a new
    // look at them.
    if (m_count == 0)
        m_commonType = 0;
    else if (m_commonType == 0)
        recomputeCommonTypeLocked();
}

// Returns without touching m_commonType when types differ, so it relies on the caller having found
// it to be 0.
void PixelPlane::recomputeCommonTypeLocked()
{
    int type = 0;
    for (const SmartPtr<DataChannel>& channel : m_channels) {
        if (!channel)
            continue;
        if (type == 0)
            type = channel->channelType();
        else if (channel->channelType() != type)
            return;
    }
    m_commonType = type;
}

bool PixelPlane::hasChannel(Channel code) const
{
    if (!validCode(code))
        return false;
    Guard guard(m_lock);
    return bool(m_channels[code]);
}

int PixelPlane::channelType(Channel code) const
{
    if (!validCode(code))
        return 0;
    Guard guard(m_lock);
    // Code 0 is answered with the common type even if slot 0 holds a channel.
    if (code == ChNone)
        return m_commonType;
    return m_channels[code] ? m_channels[code]->channelType() : 0;
}

int PixelPlane::channelCount() const
{
    Guard guard(m_lock);
    return m_count;
}

int PixelPlane::colorChannelType() const
{
    Guard guard(m_lock);
    // A common type covers the colour channels too, so the scan is needed only for mixed planes.
    // TypeU8 colour channels with an Alpha of another type have common type 0, yet give TypeU8
    // here.
    if (m_commonType != 0)
        return m_commonType;
    int type = 0;
    for (Channel code = ChGray; code <= ChIndexed; ++code) {
        const SmartPtr<DataChannel>& channel = m_channels[code];
        if (!channel)
            continue;
        if (type == 0)
            type = channel->channelType();
        else if (channel->channelType() != type)
            return 0;
    }
    return type;
}

ChannelSet PixelPlane::channelSet(ChannelFilter filter) const
{
    ChannelSet present;
    {
        Guard guard(m_lock);
        for (Channel code = 0; code < ChannelCodeCount; ++code)
            if (m_channels[code])
                present.addChannel(code);
    }
    // Works on the local set, so the lock is held only while the slots are read.
    return present.filter(filter);
}

PixelFormat PixelPlane::pixelFormat(ChannelFilter filter) const
{
    ChannelSet present;
    int types[ChannelCodeCount] = {};
    {
        // Presence and types are read under one lock so that they belong to the same state of the
        // plane.
        Guard guard(m_lock);
        for (Channel code = 0; code < ChannelCodeCount; ++code) {
            if (m_channels[code]) {
                present.addChannel(code);
                types[code] = m_channels[code]->channelType();
            }
        }
    }
    PixelFormat format;
    // Members come in ascending order, so with more than 16 channels the highest codes are the
    // ones left out.
    for (Channel code : present.filter(filter))
        format.addChannel(code, types[code]); // a full format ignores the rest
    return format;
}

const DataChannel* PixelPlane::channelReadOnly(Channel code) const
{
    if (!validCode(code))
        return nullptr;
    Guard guard(m_lock);
    return m_channels[code].get();
}

const DataChannel* PixelPlane::channelReadOnly(const RectT<int>&, Channel code) const
{
    return channelReadOnly(code);
}

DataChannel* PixelPlane::channelReadWrite(Channel code)
{
    if (!validCode(code))
        return nullptr;
    SmartPtr<DataChannel> old; // released after the lock
    Guard guard(m_lock);
    DataChannel* channel = m_channels[code].get();
    // A count of 1 means that only this slot holds the object, so it can be written in place.
    // Otherwise the slot gets a new object, and a pointer obtained earlier from channelReadOnly()
    // still refers to the old one.
    if (channel && channel->refCount() > 1) {
        old = m_channels[code];
        m_channels[code] = SmartPtr<DataChannel>(new DataChannel(*channel));
        channel = m_channels[code].get();
    }
    return channel;
}

DataChannel* PixelPlane::channelReadWrite(const RectT<int>&, Channel code)
{
    return channelReadWrite(code);
}

// Contents are zero only if the channel was shared; an unshared one is returned with its old
// elements. Callers must therefore not count on zeros.
DataChannel* PixelPlane::channelWriteOnly(Channel code)
{
    if (!validCode(code))
        return nullptr;
    SmartPtr<DataChannel> old;
    Guard guard(m_lock);
    DataChannel* channel = m_channels[code].get();
    if (channel && channel->refCount() > 1) {
        old = m_channels[code];
        m_channels[code] = SmartPtr<DataChannel>(new DataChannel(channel->size(), channel->channelType()));
        channel = m_channels[code].get();
    }
    return channel;
}

DataChannel* PixelPlane::channelWriteOnly(const RectT<int>& rect, Channel code)
{
    if (!validCode(code))
        return nullptr;
    bool whole;
    {
        Guard guard(m_lock);
        const DataChannel* channel = m_channels[code].get();
        // For a 100 x 50 plane, the rectangle (0, 0, 100, 50) counts as whole, while (0, 0, 100,
        // 49) takes the read-write path and keeps the last row.
        if (!channel)
            return nullptr;
        // A channel of another size than the plane would lose its elements outside the plane.
        whole = rect == RectT<int>(0, 0, m_size.width, m_size.height) && channel->size() == m_size;
    }
    // The guard's block has to end before this, because both accessors take the lock themselves.
    return whole ? channelWriteOnly(code) : channelReadWrite(code);
}

void PixelPlane::resize(const SizeT<int>& size, bool keep)
{
    PixelPlane plane;
    plane.setSize(size);
    plane.m_palette = m_palette;
    plane.m_profile = m_profile;
    {
        Guard guard(m_lock);
        plane.m_count = m_count;
        plane.m_commonType = m_commonType;
        for (int c = 0; c < ChannelCodeCount; ++c)
            plane.m_channels[c] = m_channels[c];
    }
    // The new plane holds references to this plane's channels; the work is done on it, outside our lock.
    for (Channel code = 0; code < ChannelCodeCount; ++code) {
        SmartPtr<DataChannel>& slot = plane.m_channels[code];
        // Channels can differ in size from the plane, so each is checked by itself; one that
        // already has the new size stays as it is.
        if (!slot || slot->size() == size)
            continue;
        if (keep)
            plane.channelReadWrite(code)->resize(size, true); // shared with this plane, so copied first
        else
            slot = SmartPtr<DataChannel>(new DataChannel(size, slot->channelType()));
    }
    // Until here this plane still has its old channels, so an exception during the work leaves it
    // unchanged. Afterwards the temporary releases them.
    swap(plane);
}

void PixelPlane::swap(PixelPlane& other)
{
    // Besides saving work, this keeps the same lock from being taken twice.
    if (this == &other)
        return;
    SpinLockPair locks(m_lock, other.m_lock);
    std::swap(m_size, other.m_size);
    std::swap(m_tilesAcross, other.m_tilesAcross);
    std::swap(m_tilesDown, other.m_tilesDown);
    std::swap(m_count, other.m_count);
    std::swap(m_commonType, other.m_commonType);
    m_palette.swap(other.m_palette);
    m_profile.swap(other.m_profile);
    for (int c = 0; c < ChannelCodeCount; ++c)
        m_channels[c].swap(other.m_channels[c]);
}

void PixelPlane::swapChannel(Channel code, PixelPlane& other, Channel otherCode)
{
    if (!validCode(code) || !validCode(otherCode))
        return;
    // Within one plane there is a single lock, so the pair of locks below cannot be used.
    if (this == &other) {
        if (code == otherCode)
            return;
        Guard guard(m_lock);
        m_channels[code].swap(m_channels[otherCode]);
        return;
    }
    SpinLockPair locks(m_lock, other.m_lock);
    m_channels[code].swap(other.m_channels[otherCode]);
}

} // namespace Nuvra::DataStorage
