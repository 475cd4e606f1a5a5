/*
 * Keeps the out-of-date area of each channel group together with the set of touched channels. The
 * Include methods grow both, while the Exclude and ClipTo methods shrink regions and then take
 * groups that ran empty out of the set. Uniting or cutting with a whole region goes through two
 * local helpers; rectangles go straight to the region's own methods. Arguments may belong to the
 * record itself, so several methods copy a rectangle or compare addresses before changing
 * anything.
 */
#include "datastorage/pyramid/channelsdirty.h"

#include <utility>

namespace Nuvra::DataStorage {

namespace {

bool holdsColor(const ChannelSet& set) noexcept
{
    return !set.filter(FilterColor).isEmpty();
}

// Unites `source` into `target`. An empty target takes a plain copy (list, box and stale flag).
bool includeRegion(tRegion<int>& target, const tRegion<int>& source)
{
    // Uniting a region with itself changes nothing, and returning here also keeps the loop below
    // from growing the very list it walks.
    if (source.isEmpty() || &target == &source)
        return false;
    if (target.isEmpty()) {
        target = source;
        return true;
    }
    bool changed = false;
    // The call stands left of || so that it runs for every rectangle; the other way round, the
    // rest would be skipped once one of them had changed something.
    for (const RectT<int>& r : source.rects())
        changed = target.Include(r) || changed;
    return changed;
}

bool excludeRegion(tRegion<int>& target, const tRegion<int>& cut)
{
    // Cutting a region out of itself leaves nothing, so it is emptied without walking a list that
    // is being altered. The answer is true even if it was empty already, which is why callers test
    // for emptiness first.
    if (&target == &cut) {
        target.clear();
        return true;
    }
    bool changed = false;
    for (const RectT<int>& r : cut.rects())
        changed = target.Exclude(r) || changed;
    return changed;
}

} // namespace

ChannelsDirty::ChannelsDirty(const ChannelSet& channels, const tRegion<int>& region)
{
    // Returning before the set is filled keeps the record empty; otherwise channels would count as
    // touched with no region behind them.
    if (region.isEmpty())
        return;
    m_channels = channels;
    if (holdsColor(channels))
        m_color = region;
    // The filter must yield only codes from ChAlpha to ChExtra, because extraIndex() gives -1 for
    // others and its result is used unchecked as an index.
    for (Channel c : channels.filter(FilterExtra))
        m_extra[extraIndex(c)] = region;
}

void ChannelsDirty::removeColorChannels() noexcept
{
    // The colour codes are contiguous, and the whole range goes because these channels share
    // m_color.
    for (Channel c = ChGray; c <= ChIndexed; ++c)
        m_channels.removeChannel(c);
}

void ChannelsDirty::clear()
{
    m_channels.clear();
    m_color.clear();
    for (tRegion<int>& r : m_extra)
        r.clear();
}

void ChannelsDirty::clear(Channel channel)
{
    if (isColorChannel(channel)) {
        removeColorChannels();
        m_color.clear();
    } else if (const int i = extraIndex(channel); i >= 0) {
        m_channels.removeChannel(channel);
        m_extra[i].clear();
    }
}

void ChannelsDirty::clear(const ChannelSet& channels)
{
    // Working on the intersection leaves the regions of untouched channels alone. If 1, 2 and 3
    // are touched and only 1 is named, 2 and 3 stay in the set although their shared region is
    // emptied.
    ChannelSet both = m_channels;
    both &= channels;
    if (both.isEmpty())
        return;
    const ChannelSet colors = both.filter(FilterColor);
    if (!colors.isEmpty()) {
        m_channels -= colors;
        m_color.clear();
    }
    for (Channel c : both.filter(FilterExtra)) {
        m_channels.removeChannel(c);
        m_extra[extraIndex(c)].clear();
    }
}

void ChannelsDirty::Set(const ChannelSet& channels, const RectT<int>& r)
{
    const RectT<int> rect = r; // r may lie in one of the regions replaced below
    if (rect.isEmpty()) {
        clear(channels);
        return;
    }
    // The set is replaced, not extended. If Alpha was touched and only Mask is named, Alpha leaves
    // the set while m_extra[0] keeps its region.
    m_channels = channels;
    if (holdsColor(channels))
        m_color = rect;
    for (Channel c : channels.filter(FilterExtra))
        m_extra[extraIndex(c)] = rect;
}

bool ChannelsDirty::Include(const ChannelSet& channels, const RectT<int>& r)
{
    const RectT<int> rect = r; // r may lie in one of the regions grown below
    if (rect.isEmpty() || channels.isEmpty())
        return false;
    // User channels enter the set here without a region, so a call that names only them returns
    // false and yet makes isEmpty() false.
    m_channels |= channels;
    bool changed = false;
    if (holdsColor(channels))
        changed = m_color.Include(rect);
    for (Channel c : channels.filter(FilterExtra))
        changed = m_extra[extraIndex(c)].Include(rect) || changed;
    return changed;
}

bool ChannelsDirty::Include(const ChannelSet& channels, const tRegion<int>& region)
{
    if (region.isEmpty() || channels.isEmpty())
        return false;
    m_channels |= channels;
    bool changed = false;
    if (holdsColor(channels))
        changed = includeRegion(m_color, region);
    for (Channel c : channels.filter(FilterExtra))
        changed = includeRegion(m_extra[extraIndex(c)], region) || changed;
    return changed;
}

bool ChannelsDirty::Include(Channel channel, const RectT<int>& rect)
{
    tRegion<int>* region = regionFor(channel);
    // The null test has to come before addChannel(), so that a code without a region cannot enter
    // the set through this form.
    if (rect.isEmpty() || !region)
        return false;
    m_channels.addChannel(channel);
    return region->Include(rect);
}

bool ChannelsDirty::Include(Channel channel, const tRegion<int>& region)
{
    tRegion<int>* target = regionFor(channel);
    if (region.isEmpty() || !target)
        return false;
    m_channels.addChannel(channel);
    return includeRegion(*target, region);
}

bool ChannelsDirty::Include(const ChannelsDirty& other)
{
    if (&other == this)
        return false;
    // The whole set is taken over, including channels whose region in `other` is empty;
    // includeRegion() then skips those regions.
    m_channels |= other.m_channels;
    bool changed = includeRegion(m_color, other.m_color);
    for (int i = 0; i < 4; ++i)
        changed = includeRegion(m_extra[i], other.m_extra[i]) || changed;
    return changed;
}

bool ChannelsDirty::Exclude(const ChannelSet& channels, const RectT<int>& rect)
{
    ChannelSet both = m_channels;
    both &= channels;
    if (both.isEmpty())
        return false;
    const RectT<int> cut = rect; // rect may lie in one of our own regions
    bool changed = false;
    // One touched colour among the named channels is enough to cut the shared region, so the cut
    // also affects touched colours that were not named.
    if (holdsColor(both)) {
        changed = m_color.Exclude(cut);
        if (m_color.isEmpty())
            removeColorChannels();
    }
    for (Channel c : both.filter(FilterExtra)) {
        tRegion<int>& region = m_extra[extraIndex(c)];
        changed = region.Exclude(cut) || changed;
        if (region.isEmpty())
            m_channels.removeChannel(c);
    }
    return changed;
}

bool ChannelsDirty::Exclude(Channel channel, const RectT<int>& rect)
{
    tRegion<int>* region = regionFor(channel);
    if (rect.isEmpty() || !region || !m_channels.hasChannel(channel))
        return false;
    const bool changed = region->Exclude(rect);
    if (region->isEmpty()) {
        // The address tells the group: m_color stands for all colours, so they leave the set
        // together.
        if (region == &m_color)
            removeColorChannels();
        else
            m_channels.removeChannel(channel);
    }
    return changed;
}

bool ChannelsDirty::Exclude(Channel channel, const tRegion<int>& cut)
{
    tRegion<int>* region = regionFor(channel);
    if (cut.isEmpty() || !region || !m_channels.hasChannel(channel))
        return false;
    const bool changed = region->isEmpty() ? false : excludeRegion(*region, cut);
    // This is also reached when the region was empty from the start. A channel that was in the set
    // without a region is then dropped, although the result is false.
    if (region->isEmpty()) {
        if (region == &m_color)
            removeColorChannels();
        else
            m_channels.removeChannel(channel);
    }
    return changed;
}

void ChannelsDirty::ClipTo(const RectT<int>& rect)
{
    if (m_channels.isEmpty())
        return;
    if (rect.isEmpty()) {
        clear();
        return;
    }
    // `rect` may lie in a region that is changed below, so all groups are clipped with this copy.
    const RectT<int> clip = rect;
    if (!m_color.isEmpty()) {
        m_color.ClipTo(clip);
        if (m_color.isEmpty())
            removeColorChannels();
    }
    for (Channel c : m_channels.filter(FilterExtra)) {
        tRegion<int>& region = m_extra[extraIndex(c)];
        region.ClipTo(clip);
        if (region.isEmpty())
            m_channels.removeChannel(c);
    }
}

bool ChannelsDirty::Exclude(const ChannelsDirty& other)
{
    ChannelSet both = m_channels;
    both &= other.m_channels;
    if (both.isEmpty())
        return false;
    bool changed = false;
    if (holdsColor(both)) {
        changed = !m_color.isEmpty() && excludeRegion(m_color, other.m_color);
        if (m_color.isEmpty())
            removeColorChannels();
    }
    for (Channel c : both.filter(FilterExtra)) {
        tRegion<int>& region = m_extra[extraIndex(c)];
        changed = (!region.isEmpty() && excludeRegion(region, other.m_extra[extraIndex(c)])) || changed;
        if (region.isEmpty())
            m_channels.removeChannel(c);
    }
    return changed;
}

void ChannelsDirty::ClipTo(const ChannelsDirty& other)
{
    if (m_channels.isEmpty() || &other == this)
        return;
    if (other.m_channels.isEmpty()) {
        clear();
        return;
    }
    // Intersecting the sets first decides which regions are clipped and which are emptied. With 1
    // and 13 touched here and 13 and 14 in `other`, m_color is emptied, m_extra[0] is clipped and
    // the remaining regions are cleared.
    m_channels &= other.m_channels;
    if (holdsColor(m_channels)) {
        m_color.ClipTo(other.m_color);
        if (m_color.isEmpty())
            removeColorChannels();
    } else {
        m_color.clear();
    }
    // Walks all codes from 13 to 16 rather than the set, so that a region left behind without a
    // touched channel is cleared too.
    for (Channel c = ChAlpha; c <= ChExtra; ++c) {
        tRegion<int>& region = m_extra[extraIndex(c)];
        if (m_channels.hasChannel(c)) {
            region.ClipTo(other.m_extra[extraIndex(c)]);
            if (region.isEmpty())
                m_channels.removeChannel(c);
        } else {
            region.clear();
        }
    }
}

tRegion<int> ChannelsDirty::TotalDirty(const ChannelSet& channels) const
{
    ChannelSet both = m_channels;
    both &= channels;
    tRegion<int> total;
    if (holdsColor(both))
        includeRegion(total, m_color);
    for (Channel c : both.filter(FilterExtra))
        includeRegion(total, m_extra[extraIndex(c)]);
    return total;
}

tRegion<int> ChannelsDirty::TotalDirty() const
{
    // Goes by the regions alone and so counts those whose channels are no longer in the set; the
    // form with an argument leaves them out.
    tRegion<int> total = m_color;
    for (const tRegion<int>& r : m_extra)
        includeRegion(total, r);
    return total;
}

void ChannelsDirty::AlignTo(int step, bool clip)
{
    m_color.AlignTo(step, clip);
    for (tRegion<int>& r : m_extra)
        r.AlignTo(step, clip);
}

void ChannelsDirty::swap(ChannelsDirty& other) noexcept
{
    std::swap(m_channels, other.m_channels);
    std::swap(m_color, other.m_color);
    for (int i = 0; i < 4; ++i)
        std::swap(m_extra[i], other.m_extra[i]);
}

const tRegion<int>& ChannelsDirty::operator[](Channel channel) const
{
    if (isColorChannel(channel))
        return m_color;
    if (const int i = extraIndex(channel); i >= 0)
        return m_extra[i];
    // Function-local static: initialised once, safely under concurrent first use; never changed.
    static const tRegion<int> empty;
    return empty;
}

tRegion<int>* ChannelsDirty::regionFor(Channel channel)
{
    // The pointer leads into this object: it must not outlive the record, and after swap() it
    // refers to the region that was swapped in.
    if (isColorChannel(channel))
        return &m_color;
    if (const int i = extraIndex(channel); i >= 0)
        return &m_extra[i];
    return nullptr;
}

} // namespace Nuvra::DataStorage
