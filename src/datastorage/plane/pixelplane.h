#pragma once

#include "base/geometry.h"
#include "base/refcounted.h"
#include "base/sharedptr.h"
#include "base/smartptr.h"
#include "base/spinlock.h"
#include "base/types.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/datapalette.h"
#include "datastorage/plane/pixelformat.h"
#include "datastorage/tiles/datachannel.h"

#include "cmm/profile/cprofile.h"

namespace Nuvra::DataStorage {

class DataPyramid;
class PyramidLevel;

// Multi-channel raster: up to 25 channels indexed by channel code, each a DataChannel shared
// copy-on-write between plane copies, plus palette and colour profile.
//
// Copying a plane copies only the 25 channel references. A writer asks for the channel it changes
// with channelReadWrite (or channelWriteOnly when it overwrites everything), which gives the plane
// its own channel object first; the tile accessors then copy only the tiles really written.
//
// The spin lock guards the channel slots, the channel count and the common type. Size, tile
// counts, palette and profile change only through the constructors, resize, swap, setProfile,
// setPalette and the first addChannel of an empty plane.
class PixelPlane : public RefCounted<MultiThreadedLocks>
{
public:
    using ProfilePtr = SmartPtr<CMM::cProfile>;

    PixelPlane();
    // One zero channel of the type per member of the set; the common type is `type` even for an empty set.
    PixelPlane(const ChannelSet& set, int type, const SizeT<int>& size, const ProfilePtr& profile = ProfilePtr());
    // One zero channel per descriptor whose code is not 0, in descriptor order; a repeated code
    // converts the channel to the later type.
    PixelPlane(const PixelFormat& format, const SizeT<int>& size, const ProfilePtr& profile = ProfilePtr());
    // Shares every channel object of the other plane.
    PixelPlane(const PixelPlane& other);
    // A plane holding a copy of the channel object (tiles shared) under the code.
    PixelPlane(const DataChannel& channel, Channel code);
    // Shares the level's channels after bringing each up to date over the whole level; palette and
    // profile are the level's pyramid's.
    explicit PixelPlane(const PyramidLevel& level);
    // The same for the pyramid's level 0; a pyramid without levels gives an empty plane.
    explicit PixelPlane(const DataPyramid& pyramid);
    PixelPlane& operator=(const PixelPlane& other);
    PixelPlane& operator=(const PyramidLevel& level);
    PixelPlane& operator=(const DataPyramid& pyramid);
    ~PixelPlane() override;

    // Channels. Codes outside 0..24 are answered as absent and change nothing.
    void addChannel(Channel code, int type);
    void addChannel(Channel code, const DataChannel& channel);
    void dropChannel(Channel code);
    bool hasChannel(Channel code) const;
    // Code 0 gives the common type; otherwise the channel's type, 0 when absent.
    int channelType(Channel code) const;
    int colorChannelType() const;
    ChannelSet channelSet(ChannelFilter filter) const;
    PixelFormat pixelFormat(ChannelFilter filter) const;

    // The accessors return the plane's channel object without adding a reference; it stays valid
    // while the plane holds it in that slot. They give null for an absent channel.
    const DataChannel* channelReadOnly(Channel code) const;
    const DataChannel* channelReadOnly(const RectT<int>& rect, Channel code) const;
    // Un-shares the channel object (tiles stay shared) and returns the plane's own one.
    DataChannel* channelReadWrite(Channel code);
    DataChannel* channelReadWrite(const RectT<int>& rect, Channel code);
    // A shared channel is replaced by a fresh zero channel of the same size and type: the caller
    // writes every element.
    DataChannel* channelWriteOnly(Channel code);
    // Write-only when the rectangle covers the whole plane (and the channel has the plane's size),
    // otherwise read-write.
    DataChannel* channelWriteOnly(const RectT<int>& rect, Channel code);

    // Whole plane.
    void resize(const SizeT<int>& size, bool keep);
    void swap(PixelPlane& other);
    // Exchanges two channel slots; counts, common types and sizes are left alone.
    void swapChannel(Channel code, PixelPlane& other, Channel otherCode);

    void setProfile(const ProfilePtr& profile) { m_profile = profile; }
    void setPalette(const SharedPtr<DataPalette>& palette) { m_palette = palette; }

    SizeT<int> size() const noexcept { return m_size; }
    int width() const noexcept { return m_size.width; }
    int height() const noexcept { return m_size.height; }
    RectT<int> rect() const noexcept { return RectT<int>(0, 0, m_size.width, m_size.height); }
    int tilesAcross() const noexcept { return m_tilesAcross; }
    int tilesDown() const noexcept { return m_tilesDown; }
    int channelCount() const;
    int commonType() const { return channelType(0); }
    const SharedPtr<DataPalette>& palette() const noexcept { return m_palette; }
    const ProfilePtr& profile() const noexcept { return m_profile; }
    const SpinLock& spinLock() const noexcept { return m_lock; }

private:
    // Takes channel objects straight from the slots under the plane's lock.
    friend class DataPyramid;

    static bool validCode(Channel code) noexcept { return code >= 0 && code < ChannelCodeCount; }
    void setSize(const SizeT<int>& size) noexcept;
    // Slot helpers; the caller holds the lock.
    void installLocked(Channel code, SmartPtr<DataChannel>& channel);
    void recomputeCommonTypeLocked();

    SizeT<int> m_size;
    int m_tilesAcross = 0;
    int m_tilesDown = 0;
    int m_count = 0;
    int m_commonType = 0;
    SharedPtr<DataPalette> m_palette;
    ProfilePtr m_profile;
    SmartPtr<DataChannel> m_channels[ChannelCodeCount];
    SpinLock m_lock;
};

using PixelPlanePtr = SmartPtr<PixelPlane>;
using SharedPixelPlane = SharedPtr<PixelPlane>;

} // namespace Nuvra::DataStorage
