/*
 * Keeps scratch memory alive between steps: the first request for a name allocates, and later ones
 * get the same plane or buffer back, enlarged if needed. A byte pointer holds only until a larger
 * request under the same name, since growth may move the block.
 */
#include "document/scriptablebuffers.h"

#include <QtCore/QLatin1StringView>

#include <algorithm>
#include <cstdlib>

namespace Nuvra::Document {

using namespace Nuvra::DataStorage;

Scriptable::sBuffer::~sBuffer()
{
    std::free(data);
}

void* Scriptable::sBuffer::reserve(std::uint64_t bytes)
{
    // A zero request on a fresh buffer returns null, as nothing has been allocated.
    if (bytes <= size)
        return data;
    // Where size_t has 32 bits, the cast below would turn 2^32 + 16 bytes into 16 while `size`
    // recorded the full amount.
    if (bytes > std::numeric_limits<std::size_t>::max())
        throw std::bad_alloc();
    void* grown = std::realloc(data, std::size_t(bytes));
    if (!grown)
        throw std::bad_alloc();
    data = grown;
    size = bytes;
    return data;
}

namespace {

// Planes of different element types never share a key.
QLatin1StringView typeSuffix(ChannelType type)
{
    switch (type) {
    case TypeU8:
        return QLatin1StringView("_8bit");
    case TypeU16:
        return QLatin1StringView("_16bit");
    case TypeFloat:
        return QLatin1StringView("_Float");
    default:
        return QLatin1StringView();
    }
}

} // namespace

PixelPlane* Scriptable::tBufferMgr<PixelPlane>::Get(
    const QString& name, ChannelType type, const Detail::SizeT<int>& size, const ChannelSet& channels, bool exact)
{
    SmartPtr<PixelPlane>& plane = m_planes[tBufferEntry<PixelPlane> { name + typeSuffix(type) }];
    if (!plane)
        plane = new PixelPlane(channels, type, size);

    const Detail::SizeT<int> have = plane->size();
    // Each side grows on its own: a 100 x 50 plane asked for 60 x 80 becomes 100 x 80.
    const Detail::SizeT<int> wanted
        = exact ? size : Detail::SizeT<int>(std::max(have.width, size.width), std::max(have.height, size.height));
    if (!(wanted == have))
        plane->resize(wanted, false);

    // Channels of earlier requests stay, so the plane may hold more than `channels`.
    for (const Channel channel : channels)
        if (!plane->hasChannel(channel))
            plane->addChannel(channel, type);
    return plane.get();
}

void* Scriptable::tBufferMgr<PixelPlane>::bytes(const QString& name, std::uint64_t size)
{
    SmartPtr<sBuffer>& buffer = m_buffers[tBufferEntry<sBuffer> { name }];
    if (!buffer)
        buffer = new sBuffer;
    return buffer->reserve(size);
}

} // namespace Nuvra::Document
