#pragma once

// Colour tables and formats shared by the bridges between rasters and QImage.

#include "datastorage/base/sharedptr.h"
#include "datastorage/plane/datapalette.h"
#include "datastorage/plane/pixelformat.h"

#include <QList>
#include <QRgb>

#include <algorithm>
#include <cstdint>

namespace Nuvra::DataStorage::Detail {

// 256 grey entries, index = level.
inline QList<QRgb> grayRamp()
{
    QList<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, i, i);
    return table;
}

// The palette's used entries (0xAARRGGBB, which is QRgb); empty without a palette.
inline QList<QRgb> paletteTable(const SharedPtr<DataPalette>& palette)
{
    QList<QRgb> table;
    if (!palette)
        return table;
    const int count = int(std::clamp<std::int64_t>(palette->count, 0, DataPalette::MaxEntries));
    table.reserve(count);
    for (int i = 0; i < count; ++i)
        table.append(QRgb(palette->entries[i]));
    return table;
}

// The format without Mask, Selection and Extra: a converter's code cannot place two or more extras.
inline PixelFormat colourAndAlpha(PixelFormat format)
{
    for (Channel c : { ChMask, ChSelection, ChExtra })
        while (format.hasChannel(c))
            format.removeChannel(c);
    return format;
}

} // namespace Nuvra::DataStorage::Detail
