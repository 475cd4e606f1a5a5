/*
 * Resizes a generated layer's raster and converts it to a document's layout. Both routines build a
 * new plane, copy pixels into it and swap it in only at the end, so the source of the copy stays
 * whole until then.
 */
#include "document/layers/generatedraster.h"

#include "datastorage/plane/planeops.h"

namespace Nuvra::Document::Detail {

using namespace Nuvra::DataStorage;

const PixelFormat& AlphaOnlyFormat()
{
    static const PixelFormat format(ChannelSet(1, ChAlpha), TypeU8);
    return format;
}

void FitGeneratedRaster(
    PixelPlane& raster, SizeT<int> wanted, bool mayKeep, const RectT<int>& target, const tRegion<int>& dropped)
{
    const SizeT<int> old = raster.size();
    // Small shrinks keep the plane: from 640x640, a wanted 560x560 gives a ratio of about 1.31 and
    // stays, while 500x500 gives about 1.64 and shrinks to 512x512. A wanted side of zero never
    // passes the ratio test.
    if (mayKeep && !old.isEmpty() && wanted.width < old.width && wanted.height < old.height
        && double(old.width) * old.height / (double(wanted.width) * wanted.height) < 1.6)
        wanted = old;
    wanted = { (wanted.width + 63) / 64 * 64, (wanted.height + 63) / 64 * 64 };
    if (wanted == old)
        return;
    PixelPlane made = raster.channelCount() > 0
        ? PixelPlane(raster.channelSet(FilterAll), raster.commonType(), wanted, raster.profile())
        : PixelPlane(ChannelSet::standardChannels(CsRGB, true), TypeU8, wanted, raster.profile());
    if (!old.isEmpty()) {
        tRegion<int> kept(raster.rect());
        kept.Exclude(target);
        for (const RectT<int>& r : dropped)
            kept.Exclude(r);
        copy(made, raster, made.channelSet(FilterAll), kept, PointT<int>(0, 0));
    }
    raster.swap(made);
}

bool RasterForDocument(const PixelPlane& raster, const DocumentLayout& document, PixelPlane& out)
{
    // Profiles are compared by pointer, so an equal profile held in another object still leads to
    // a conversion.
    if (raster.commonType() == document.channelType && raster.channelSet(FilterColor | FilterExtra) == document.channels
        && raster.profile().get() == document.profile.get())
        return false;
    PixelPlane made(document.channels, document.channelType, raster.size(), document.profile);
    if (!raster.size().isEmpty())
        copy(made, raster, made.channelSet(FilterAll), raster.rect(), PointT<int>(0, 0));
    out.swap(made);
    return true;
}

} // namespace Nuvra::Document::Detail
