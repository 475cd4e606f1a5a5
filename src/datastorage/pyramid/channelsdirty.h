#pragma once

#include "base/geometry.h"
#include "base/region.h"
#include "base/types.h"
#include "datastorage/plane/channelset.h"

namespace Nuvra::DataStorage {

// Which parts of which channels of a raster are out of date. All colour channels (1..12) are
// always processed together and share one region; Alpha, Mask, Selection and Extra (13..16) have
// one each; user channels have none and live in the set only.
//
// A channel is normally in the touched set exactly when its group's region is non-empty. Set()
// and the group-wise clear() may break that on purpose (they do not look at other groups), so
// readers go by the regions and use the set only to know which channels to visit.
//
// A plain value without locks: its owner decides who may use it.
class ChannelsDirty
{
public:
    ChannelsDirty() = default;
    // Every channel of the set over the region; an empty region gives an empty record.
    ChannelsDirty(const ChannelSet& channels, const tRegion<int>& region);
    ChannelsDirty(const ChannelsDirty&) = default;
    ChannelsDirty(ChannelsDirty&&) noexcept = default;
    ChannelsDirty& operator=(const ChannelsDirty&) = default;
    ChannelsDirty& operator=(ChannelsDirty&&) noexcept = default;

    void clear();
    // A colour channel clears the whole colour group; 13..16 their own region; others nothing.
    void clear(Channel channel);
    // Of the named channels that are touched: the named colour channels leave the set and the
    // colour region empties; each named channel 13..16 leaves the set and its region empties.
    void clear(const ChannelSet& channels);

    // The set becomes `channels`, and the region of every group it names becomes the rectangle;
    // other groups' regions stay. An empty rectangle clears the named channels instead.
    void Set(const ChannelSet& channels, const RectT<int>& rect);

    // The results tell whether some region changed; adding channels to the set alone does not count.
    // The set forms add user channels to the set (without a region); the channel form ignores
    // codes outside 1..16.
    bool Include(const ChannelSet& channels, const RectT<int>& rect);
    bool Include(const ChannelSet& channels, const tRegion<int>& region);
    bool Include(Channel channel, const RectT<int>& rect);
    bool Include(Channel channel, const tRegion<int>& region);
    bool Include(const ChannelsDirty& other);

    // Only touched channels are worked on; a group whose region empties leaves the set entirely.
    bool Exclude(const ChannelSet& channels, const RectT<int>& rect);
    bool Exclude(Channel channel, const RectT<int>& rect);
    bool Exclude(Channel channel, const tRegion<int>& region);

    // Each group loses the other's region of the same group, for the channels both records touch.
    bool Exclude(const ChannelsDirty& other);
    // An empty rectangle clears everything (when anything is touched).
    void ClipTo(const RectT<int>& rect);
    // Group by group: the set becomes the intersection and each region keeps what the other's
    // region of its group holds. An empty `other` clears the record.
    void ClipTo(const ChannelsDirty& other);
    // The union of the colour region (when `channels` names a touched colour channel) and of the
    // regions of 13..16 touched here and named in `channels`.
    tRegion<int> TotalDirty(const ChannelSet& channels) const;
    // The union of all five regions.
    tRegion<int> TotalDirty() const;
    // Snaps every non-empty region outwards to the grid of `step` (a power of two).
    void AlignTo(int step, bool clip);

    void swap(ChannelsDirty& other) noexcept;

    // The region of a channel: the colour region for 1..12, the own region for 13..16, and one
    // shared, always empty region for every other code.
    const tRegion<int>& operator[](Channel channel) const;
    // The same region for changes in place; null for codes without a region. Callers keep the
    // set consistent themselves (e.g. only ever grow or snap a region outwards).
    tRegion<int>* regionFor(Channel channel);

    const ChannelSet& channelSet() const noexcept { return m_channels; }
    // True when no channel is touched.
    bool isEmpty() const noexcept { return m_channels.isEmpty(); }

    const tRegion<int>& colorRegion() const noexcept { return m_color; }

private:
    // Index of the own region of a channel 13..16 in m_extra, -1 otherwise.
    static int extraIndex(Channel channel) noexcept
    {
        return channel >= ChAlpha && channel <= ChExtra ? channel - ChAlpha : -1;
    }
    void removeColorChannels() noexcept;

    ChannelSet m_channels;
    tRegion<int> m_color;
    tRegion<int> m_extra[4]; // Alpha, Mask, Selection, Extra
};

inline void swap(ChannelsDirty& a, ChannelsDirty& b) noexcept
{
    a.swap(b);
}

} // namespace Nuvra::DataStorage
