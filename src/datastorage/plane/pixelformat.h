#pragma once

#include "base/types.h"
#include "datastorage/plane/channelset.h"

#include <type_traits>

namespace Nuvra::DataStorage {

// One element of an interleaved pixel. Channel code -1 ends a descriptor array;
// code 0 marks a skipped element whose bytes stay reserved but carry no channel.
struct ChannelDescriptor
{
    Channel channel;
    ChannelType type;

    bool operator==(const ChannelDescriptor&) const noexcept = default;
};

// Layout of one interleaved pixel: up to 16 elements with their offsets, a lookup from
// channel code to element position, the pixel size and the type shared by all elements.
// A plain value, copied bytewise. Channel codes outside 0..24 may appear in descriptors
// but are never indexed.
class PixelFormat
{
public:
    static constexpr int MaxDescriptors = 16;

    // Empty format.
    PixelFormat() noexcept;
    // One element per member, ascending code order; members beyond the sixteenth are dropped.
    PixelFormat(const ChannelSet& channels, ChannelType type) noexcept;
    // One element per code of a list ended by -1, at most 16; a null list gives an empty format.
    PixelFormat(const Channel* list, ChannelType type) noexcept;

    PixelFormat(const PixelFormat&) noexcept = default;
    PixelFormat& operator=(const PixelFormat&) noexcept = default;

    // Appends from an array ended by channel -1 until the format is full, then rebuilds the tables.
    void addChannels(const ChannelDescriptor* descriptors) noexcept;
    // Recomputes offsets, index by channel, pixel size and common type from the descriptors.
    void buildTables() noexcept;
    // Appends one element; nothing happens on a full format.
    void addChannel(Channel channel, ChannelType type) noexcept;
    // Removes the first element that carries the code; later elements move forward.
    void removeChannel(Channel channel) noexcept;
    void clear() noexcept;

    // Codes carried by the elements; skipped elements contribute code 0.
    ChannelSet channels() const noexcept;
    // Copy in which the elements of the given channels are skipped (same size and offsets).
    PixelFormat skipped(const ChannelSet& channels) const noexcept;
    // Copy without skipped elements; offsets close up.
    PixelFormat withoutSkips() const noexcept;

    bool operator==(const PixelFormat& other) const noexcept;

    // 8-bit Blue, Green, Red, Alpha: the memory order of a 32-bit QImage pixel on little-endian.
    static const PixelFormat& qrgbaFormat() noexcept;

    int count() const noexcept { return m_count; }
    bool isEmpty() const noexcept { return m_count == 0; }
    int pixelSize() const noexcept { return m_pixelSize; }
    // Type shared by every element; 0 when they differ or the format is empty.
    ChannelType commonType() const noexcept { return m_commonType; }
    const ChannelDescriptor& descriptor(int i) const noexcept { return m_descriptors[i]; }
    const ChannelDescriptor* descriptors() const noexcept { return m_descriptors; }
    int offset(int i) const noexcept { return m_offsets[i]; }
    // Position of the first element carrying the code; -1 when none does or the code is not 0..24.
    int indexOf(Channel channel) const noexcept
    {
        return channel >= 0 && channel < ChannelCodeCount ? m_indexByChannel[channel] : -1;
    }
    bool hasChannel(Channel channel) const noexcept { return indexOf(channel) >= 0; }

private:
    ChannelDescriptor m_descriptors[MaxDescriptors] = {};
    int m_offsets[MaxDescriptors] = {};
    int m_indexByChannel[ChannelCodeCount];
    int m_count = 0;
    int m_pixelSize = 0;
    ChannelType m_commonType = 0;
};

static_assert(std::is_trivially_copyable_v<PixelFormat>);

} // namespace Nuvra::DataStorage
