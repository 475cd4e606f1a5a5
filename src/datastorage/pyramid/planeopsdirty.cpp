#include "datastorage/pyramid/planeopsdirty.h"

#include "base/rect64.h"
#include "base/smartptr.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/convertmemory.h"

namespace Nuvra::DataStorage {

void copy(PixelPlane& dst, const ChannelsDirty& dirty, const PixelPlane& src, const PointT<int>& origin)
{
    using Detail::Rect64;
    for (Channel code : dirty.channelSet()) {
        const tRegion<int>& region = dirty[code];
        if (region.isEmpty() || !dst.hasChannel(code) || !src.hasChannel(code))
            continue;
        // Coordinates moved in 64 bits: a region far out plus the origin may leave the int range.
        const Rect64 from
            = Rect64(region.BoundsBox()).moved(-Rect64::I64(origin.x), -Rect64::I64(origin.y)) & Rect64(src.size());
        if (from.isEmpty())
            continue;
        // Held by reference: when both are one plane, the destination may let go of the object
        // it shared with the source while the copy still reads it.
        const SmartPtr<const DataChannel> channel(src.channelReadOnly(code));
        if (!channel)
            continue;
        copy(dst, region, *channel, code, origin);
    }
}

void fill(PixelPlane& plane, const ChannelsDirty& dirty, const void* pixel, const PixelFormat& format)
{
    for (int i = 0; i < format.count(); ++i) {
        const Channel code = format.descriptor(i).channel;
        if (code == ChNone)
            continue;
        const tRegion<int>& region = dirty[code];
        if (region.isEmpty())
            continue;
        const DataChannel* channel = plane.channelReadOnly(code);
        if (!channel)
            continue;
        // The element through the index by channel, converted to the channel's type.
        alignas(16) unsigned char buffer[256];
        const void* value = nullptr;
        if (pixel) {
            const int j = format.indexOf(code);
            if (j < 0)
                continue;
            const unsigned char* element = static_cast<const unsigned char*>(pixel) + format.offset(j);
            if (!convertMemory(buffer, element, channel->channelType(), format.descriptor(j).type, 1))
                continue;
            value = buffer;
        }
        for (const RectT<int>& r : region) {
            const RectT<int> clipped = r & plane.rect();
            if (clipped.isEmpty())
                continue;
            if (DataChannel* target = plane.channelWriteOnly(clipped, code))
                target->fillRect(clipped, value);
        }
    }
}

} // namespace Nuvra::DataStorage
