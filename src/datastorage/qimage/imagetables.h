#pragma once

// Colour tables, pixel formats and image formats shared by the bridges between rasters and QImage.

#include "base/sharedptr.h"
#include "datastorage/plane/datapalette.h"
#include "datastorage/plane/pixelformat.h"

#include <QList>
#include <QRgb>
#include <QtGui/QImage>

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

// The image format that shows the channels: without forceRGB, Indexed8 for an indexed raster, for
// a grey one without Alpha or with a uniform Alpha (then dropped from `shown`) and for one of a
// single channel; otherwise RGB32, or ARGB32 when there is an Alpha. `alphaIsUniform()` is asked
// only for a grey raster with an Alpha.
template <class AlphaIsUniform>
QImage::Format imageFormat(PixelFormat& shown, bool forceRGB, AlphaIsUniform&& alphaIsUniform)
{
    const bool alpha = shown.hasChannel(ChAlpha);
    const QImage::Format wide = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (forceRGB)
        return wide;
    if (shown.hasChannel(ChIndexed))
        return QImage::Format_Indexed8;
    if (shown.hasChannel(ChGray)) {
        if (alpha && !alphaIsUniform())
            return wide;
        shown.removeChannel(ChAlpha);
        return QImage::Format_Indexed8;
    }
    return shown.count() == 1 ? QImage::Format_Indexed8 : wide;
}

} // namespace Nuvra::DataStorage::Detail
