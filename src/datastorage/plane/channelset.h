#pragma once

#include "base/types.h"

#include <QtCore/QMetaType>

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <type_traits>

namespace Nuvra::DataStorage {

// True for the colour channels, codes 1 (Gray) to 12 (Indexed).
bool isColorChannel(Channel channel) noexcept;

// Fixed name of a channel code; "(wrong channel id)" for anything outside 0..24.
const char* channelName(Channel channel) noexcept;

// Code of a channel name as returned by channelName(); 0 when the text matches none.
// Only the first one or two distinguishing characters are looked at. A null text gives 0.
Channel channelId(const char* name) noexcept;

// Small value set of channel codes 0..24. Plain bytes, no allocation: copied bytewise and
// passed freely between threads. Codes outside 0..24 are never members.
class ChannelSet
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Channel;
        using difference_type = std::ptrdiff_t;
        using pointer = const Channel*;
        using reference = Channel;

        const_iterator() noexcept = default;
        // Positioned at the first member at or after start, or at the end (25).
        const_iterator(const ChannelSet& set, int start) noexcept;

        Channel operator*() const noexcept { return m_position; }
        int position() const noexcept { return m_position; }

        const_iterator& operator++() noexcept
        {
            ++m_position;
            skip();
            return *this;
        }
        const_iterator operator++(int) noexcept
        {
            const_iterator old = *this;
            ++*this;
            return old;
        }

        bool operator==(const const_iterator& other) const noexcept
        {
            return m_set == other.m_set && m_position == other.m_position;
        }

        // Moves a position that is not on a member forward to the next member, or to the end.
        void skip() noexcept;

    private:
        const ChannelSet* m_set = nullptr;
        int m_position = ChannelCodeCount;
    };

    ChannelSet() noexcept = default;

    // The first `count` of the given codes (never more than are passed); repeats are added once.
    template <typename... Channels>
    requires(std::is_convertible_v<Channels, Channel>&&...) explicit ChannelSet(
        int count, Channels... channels) noexcept
    {
        const Channel list[sizeof...(Channels) + 1] = { static_cast<Channel>(channels)..., ChNone };
        for (int i = 0; i < count && i < static_cast<int>(sizeof...(Channels)); ++i)
            addChannel(list[i]);
    }

    ChannelSet(std::initializer_list<Channel> channels) noexcept;

    ChannelSet(const ChannelSet&) noexcept = default;
    ChannelSet& operator=(const ChannelSet&) noexcept = default;

    void clear() noexcept;
    void addChannel(Channel channel) noexcept;
    void removeChannel(Channel channel) noexcept;

    bool hasChannel(Channel channel) const noexcept
    {
        return channel >= 0 && channel < ChannelCodeCount && m_present[channel] != 0;
    }

    int count() const noexcept { return m_count; }
    bool isEmpty() const noexcept { return m_count == 0; }
    // Smallest and largest member; 0 for an empty set (and for the set {0}).
    Channel lowest() const noexcept { return m_lowest; }
    Channel highest() const noexcept { return m_highest; }
    Channel front() const noexcept { return m_lowest; }
    Channel back() const noexcept { return m_highest; }

    // Recompute the lowest (highest) member from the presence bytes.
    void set_front() noexcept;
    void set_back() noexcept;

    static ChannelSet standardChannels(ColorSpace space, bool withAlpha) noexcept;

    // Colour space of the colour channels (1..12) when they form a complete space, else CsNone.
    ColorSpace colorSpace() const noexcept;
    // As colorSpace(), but some channels of one space are enough.
    ColorSpace incompleteColorSpace() const noexcept;

    ChannelSet& operator|=(const ChannelSet& other) noexcept;
    ChannelSet& operator&=(const ChannelSet& other) noexcept;
    ChannelSet& operator-=(const ChannelSet& other) noexcept;
    bool operator==(const ChannelSet& other) const noexcept;

    // Members selected by the filter bits: FilterColor 1..12, FilterExtra 13..16, FilterUser 17..24.
    ChannelSet filter(ChannelFilter filter) const noexcept;

    const_iterator begin() const noexcept { return const_iterator(*this, 0); }
    const_iterator end() const noexcept { return const_iterator(*this, ChannelCodeCount); }

private:
    unsigned char m_present[ChannelCodeCount] = {};
    unsigned char m_count = 0;
    unsigned char m_lowest = 0;
    unsigned char m_highest = 0;
};

static_assert(sizeof(ChannelSet) == ChannelCodeCount + 3);
static_assert(std::is_trivially_copyable_v<ChannelSet>);

// Registers ChannelSet with Qt's meta-type system under "Nuvra::DataStorage::ChannelSet".
// Done once at start-up; calling it again is harmless.
void registerChannelSetMetaType();

} // namespace Nuvra::DataStorage

Q_DECLARE_METATYPE(Nuvra::DataStorage::ChannelSet)
