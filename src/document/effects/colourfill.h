#pragma once

#include "base/region.h"
#include "datastorage/color/colorexchange.h"
#include "datastorage/plane/pixelplane.h"

#include <QtCore/QtGlobal>

namespace Nuvra::Document {

// Fills the channels that the filter selects in `result` over the region with the colour,
// converted once into the plane's format and profile; no heap memory is taken.
inline void FillColour(DataStorage::PixelPlane& result, DataStorage::ChannelFilter filter,
    const DataStorage::ColorExchange& colour, const tRegion<int>& region)
{
    const DataStorage::PixelFormat format = result.pixelFormat(filter);
    alignas(8) unsigned char pixel[256] = {};
    if (format.pixelSize() > int(sizeof pixel))
        qFatal("FillColour: a pixel of %d bytes", format.pixelSize());
    colour.ConvertTo(format, result.profile(), pixel);
    for (int i = 0; i < format.count(); ++i)
        if (DataStorage::DataChannel* out = result.channelReadWrite(format.descriptor(i).channel))
            for (const Nuvra::Detail::RectT<int>& r : region)
                out->fillRect(r, pixel + format.offset(i));
}

} // namespace Nuvra::Document
