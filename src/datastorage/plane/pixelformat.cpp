/*
 * Builds and edits the layout of one interleaved pixel. The descriptors are the primary data;
 * offsets, channel index, pixel size and common type are derived from them. Code that writes
 * descriptors directly calls buildTables() afterwards, while addChannel() keeps the same tables up
 * to date step by step. Nothing here locks, so a format must not be changed while another thread
 * reads it.
 */
#include "datastorage/plane/pixelformat.h"

namespace Nuvra::DataStorage {

namespace {

// Guards writes to m_indexByChannel: a descriptor may hold a code such as 25, which has no entry
// there.
bool indexable(Channel channel) noexcept
{
    return channel >= 0 && channel < ChannelCodeCount;
}

} // namespace

PixelFormat::PixelFormat() noexcept
{
    // m_indexByChannel has no initializer in the class, so its -1 entries come from here; the list
    // constructors delegate to this one first.
    clear();
}

PixelFormat::PixelFormat(const ChannelSet& channels, ChannelType type) noexcept
    : PixelFormat()
{
    for (Channel c : channels) {
        if (m_count == MaxDescriptors)
            break;
        m_descriptors[m_count++] = { c, type };
    }
    buildTables();
}

PixelFormat::PixelFormat(const Channel* list, ChannelType type) noexcept
    : PixelFormat()
{
    if (!list)
        return;
    for (; *list != -1 && m_count < MaxDescriptors; ++list)
        m_descriptors[m_count++] = { *list, type };
    buildTables();
}

void PixelFormat::addChannels(const ChannelDescriptor* descriptors) noexcept
{
    if (!descriptors)
        return;
    // The code is read before the room is checked, so even an array of 16 entries needs its
    // closing -1 entry.
    for (; descriptors->channel != -1 && m_count < MaxDescriptors; ++descriptors)
        m_descriptors[m_count++] = *descriptors;
    buildTables();
}

void PixelFormat::buildTables() noexcept
{
    for (int& index : m_indexByChannel)
        index = -1;
    m_pixelSize = 0;
    m_commonType = m_count > 0 ? m_descriptors[0].type : 0;
    for (int i = 0; i < m_count; ++i) {
        const ChannelDescriptor& d = m_descriptors[i];
        // An element starts where the previous ones end: element sizes 1, 1 and 2 give offsets 0,
        // 1 and 2 and a pixel size of 4.
        m_offsets[i] = m_pixelSize;
        if (indexable(d.channel) && m_indexByChannel[d.channel] == -1)
            m_indexByChannel[d.channel] = i;
        m_pixelSize += elementSize(d.type);
        if (d.type != m_commonType)
            m_commonType = 0;
    }
}

void PixelFormat::addChannel(Channel channel, ChannelType type) noexcept
{
    if (m_count == MaxDescriptors)
        return;
    const int i = m_count++;
    m_descriptors[i] = { channel, type };
    m_offsets[i] = m_pixelSize;
    m_pixelSize += elementSize(type);
    // The index keeps naming the first element of a code, as buildTables() does; otherwise
    // removeChannel() and the readers would pick a different element after a rebuild.
    if (indexable(channel) && m_indexByChannel[channel] == -1)
        m_indexByChannel[channel] = i;
    if (i == 0)
        m_commonType = type;
    else if (type != m_commonType)
        m_commonType = 0;
}

void PixelFormat::removeChannel(Channel channel) noexcept
{
    const int i = indexOf(channel);
    if (i < 0)
        return;
    // Closing the gap keeps the order of the rest. The rebuild then moves their offsets and lets
    // the index name a later element with the same code, if there is one.
    for (int k = i; k + 1 < m_count; ++k)
        m_descriptors[k] = m_descriptors[k + 1];
    --m_count;
    // Unused slots stay zero so that bytewise copies of equal formats are identical.
    m_descriptors[m_count] = {};
    m_offsets[m_count] = 0;
    buildTables();
}

void PixelFormat::clear() noexcept
{
    for (ChannelDescriptor& d : m_descriptors)
        d = {};
    for (int& o : m_offsets)
        o = 0;
    for (int& index : m_indexByChannel)
        index = -1;
    m_count = 0;
    m_pixelSize = 0;
    m_commonType = 0;
}

ChannelSet PixelFormat::channels() const noexcept
{
    ChannelSet set;
    for (int i = 0; i < m_count; ++i)
        set.addChannel(m_descriptors[i].channel);
    return set;
}

PixelFormat PixelFormat::skipped(const ChannelSet& channels) const noexcept
{
    // Only codes change and types stay, so the rebuild arrives at the same offsets and pixel size.
    PixelFormat result(*this);
    for (int i = 0; i < result.m_count; ++i)
        if (channels.hasChannel(result.m_descriptors[i].channel))
            result.m_descriptors[i].channel = ChNone;
    result.buildTables();
    return result;
}

PixelFormat PixelFormat::withoutSkips() const noexcept
{
    PixelFormat result;
    for (int i = 0; i < m_count; ++i)
        if (m_descriptors[i].channel != ChNone)
            result.m_descriptors[result.m_count++] = m_descriptors[i];
    result.buildTables();
    return result;
}

bool PixelFormat::operator==(const PixelFormat& other) const noexcept
{
    if (m_count != other.m_count || m_pixelSize != other.m_pixelSize)
        return false;
    // Offsets and index follow from the descriptors, so comparing these in order is enough; Blue,
    // Green differs from Green, Blue.
    for (int i = 0; i < m_count; ++i)
        if (m_descriptors[i] != other.m_descriptors[i])
            return false;
    return true;
}

const PixelFormat& PixelFormat::qrgbaFormat() noexcept
{
    // Built once on the first call; the language makes this initialization thread-safe.
    static const PixelFormat format = [] {
        static const ChannelDescriptor bgra[]
            = { { ChBlue, TypeU8 }, { ChGreen, TypeU8 }, { ChRed, TypeU8 }, { ChAlpha, TypeU8 }, { -1, 0 } };
        PixelFormat f;
        f.addChannels(bgra);
        return f;
    }();
    return format;
}

} // namespace Nuvra::DataStorage
