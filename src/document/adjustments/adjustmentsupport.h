#pragma once

// Pieces the adjustment kinds share: which channels of a dirty record they touch, their progress
// sub-range, and block-wise access to a channel's elements.

#include "base/progressdata.h"
#include "cmm/xform/managercmm.h"
#include "datastorage/plane/channelset.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/pyramid/channelsdirty.h"
#include "datastorage/tiles/datachannel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace Nuvra::Document::AdjustmentSupport {

using Nuvra::Detail::RectT;
using Nuvra::Detail::tRegion;

// The dirty set without its non-colour channels, unless it is one non-colour channel alone
// (the renderer working on a mask by itself): that one is adjusted.
inline DataStorage::ChannelSet workedChannels(const DataStorage::ChannelSet& dirty) noexcept
{
    using namespace DataStorage;
    if (dirty.incompleteColorSpace() != CsNone || dirty.count() > 1)
        return dirty.filter(FilterColor);
    return dirty;
}

// The region a channel of the set is adjusted over.
inline const tRegion<int>& regionOf(const DataStorage::ChannelsDirty& dirty, DataStorage::Channel channel)
{
    return dirty[channel];
}

// An optional sub-range of a progress record split into equal steps; closed on destruction.
class Steps
{
public:
    Steps(DataStorage::BaseProgressData* progress, int count)
        : m_progress(dynamic_cast<DataStorage::ProgressData*>(progress))
        , m_base(progress)
        , m_share(count > 0 ? 1.0 / count : 1.0)
    {
        if (m_progress)
            m_progress->startIsolation();
    }
    ~Steps()
    {
        if (m_progress)
            m_progress->endIsolation();
    }
    Steps(const Steps&) = delete;
    Steps& operator=(const Steps&) = delete;

    // Starts the next step with the given part of the sub-range (default: an equal step).
    void next(double share = -1.0)
    {
        if (m_progress)
            m_progress->setShare(share < 0.0 ? m_share : share);
    }
    bool canceled() const { return m_base && m_base->isCanceled(); }
    DataStorage::BaseProgressData* record() const { return m_base; }

private:
    DataStorage::ProgressData* m_progress;
    DataStorage::BaseProgressData* m_base;
    double m_share;
};

// Reads a rectangle of a channel into a row-major buffer and writes it back.
template <class T> std::vector<T> readBlock(const DataStorage::DataChannel& channel, const RectT<int>& rect)
{
    std::vector<T> buffer(std::size_t(std::max(0, rect.width())) * std::size_t(std::max(0, rect.height())));
    if (!buffer.empty())
        DataStorage::getData(channel, rect, buffer.data(), unsigned(rect.width()) * sizeof(T));
    return buffer;
}

template <class T>
void writeBlock(DataStorage::DataChannel& channel, const RectT<int>& rect, const std::vector<T>& data)
{
    if (!data.empty())
        DataStorage::setData(channel, rect, data.data(), unsigned(rect.width()) * sizeof(T));
}

// Calls f(block) for the parts of the rectangle that fall in one tile each, in row-major tile order.
template <class F> void forEachTileBlock(const RectT<int>& rect, F&& f)
{
    if (rect.isEmpty())
        return;
    constexpr int side = 64;
    const int top = rect.top - (((rect.top % side) + side) % side);
    const int left = rect.left - (((rect.left % side) + side) % side);
    for (int y = top; y < rect.bottom; y += side)
        for (int x = left; x < rect.right; x += side) {
            const RectT<int> block(std::max(x, rect.left), std::max(y, rect.top), std::min(x + side, rect.right),
                std::min(y + side, rect.bottom));
            if (!block.isEmpty())
                f(block);
        }
}

// Asks for the standard RGB channels (with Alpha when the set held it) unless the set is RGB
// already, labelled with the registered sRGB profile; the channel type stays.
inline void askForSrgb(DataStorage::ChannelSet& channels, SmartPtr<CMM::cProfile>& profile)
{
    using namespace DataStorage;
    if (channels.colorSpace() != CsRGB)
        channels = ChannelSet::standardChannels(CsRGB, channels.hasChannel(ChAlpha));
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    profile = registry->Get(registry->ProfileName(CsRGB));
}

// Calls f with a value of the element type the type code names: unsigned 8-bit, unsigned 16-bit
// or float. A plane of another type is left as it is.
template <class F> void withElementType(DataStorage::ChannelType type, F&& f)
{
    switch (type) {
    case DataStorage::TypeU8:
        f(std::uint8_t {});
        break;
    case DataStorage::TypeU16:
        f(std::uint16_t {});
        break;
    case DataStorage::TypeFloat:
        f(float {});
        break;
    default:
        break;
    }
}

// The engine's type code of an element type.
template <class T> constexpr int typeCodeOf()
{
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return DataStorage::TypeU8;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return DataStorage::TypeU16;
    else
        return DataStorage::TypeFloat;
}

// Maps every element of a piece whose rows lie 64 elements apart.
template <class T, class F> void mapPiece(T* out, const T* in, int width, int height, F&& map)
{
    for (int j = 0; j < height; ++j, out += 64, in += 64)
        for (int i = 0; i < width; ++i)
            out[i] = map(in[i]);
}

// Applies a byte table a word at a time: one load and one store per eight elements leave the load
// ports to the table, and the loop's speed no longer hangs on where its few instructions land in
// the code (a one-byte loop ran 45 % slower when a change elsewhere moved it across a fetch line).
inline void applyByteTable(
    std::uint8_t* out, const std::uint8_t* in, int width, int height, const std::uint8_t* table) noexcept
{
    constexpr int word = int(sizeof(std::uint64_t));
    for (int j = 0; j < height; ++j, out += 64, in += 64) {
        int i = 0;
        for (; i + word <= width; i += word) {
            std::uint64_t v;
            std::memcpy(&v, in + i, word);
            std::uint64_t r = 0;
            for (int k = 0; k < word; ++k)
                r |= std::uint64_t(table[(v >> (8 * k)) & 0xff]) << (8 * k);
            std::memcpy(out + i, &r, word);
        }
        for (; i < width; ++i)
            out[i] = table[in[i]];
    }
}

// Every result of a per-element mapping of 8- or 16-bit elements, so that a sample costs one load;
// the results are exactly the mapping's. Empty for float.
template <class T> class ElementTable
{
public:
    ElementTable() = default;
    template <class F> explicit ElementTable(F&& map) { fill(map); }
    template <class F> void fill(F&& map)
    {
        if constexpr (!std::is_same_v<T, float>) {
            constexpr std::size_t count = std::size_t(1) << (8 * sizeof(T));
            m_table.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                m_table[i] = map(T(i));
        }
    }
    // Applies the table to a piece whose rows lie 64 elements apart.
    void apply(T* out, const T* in, int width, int height) const noexcept
    {
        const T* table = m_table.data();
        if constexpr (std::is_same_v<T, std::uint8_t>)
            applyByteTable(out, in, width, height, table);
        else
            mapPiece(out, in, width, height, [table](T v) { return table[v]; });
    }

private:
    std::vector<T> m_table;
};

} // namespace Nuvra::Document::AdjustmentSupport
