/*
 * Splits the source's channels into uniform ones, copied at once, and the rest, which go through
 * the caller's pass by one of two routes. The premultiplied route works in two temporary float
 * planes and writes the blurred channels to dst only at the end; the direct route lets the pass
 * write dst itself. Cancellation is polled between steps, so a false result can leave dst partly
 * written.
 */
#include "filtercores/motion/blurchannels.h"

#include "datastorage/plane/planeops.h"
#include "datastorage/tiles/datachannel.h"
#include "filtercores/framework/premultiplyalpha.h"

#include <atomic>

namespace Nuvra::Document::Filters {

using namespace DataStorage;

namespace {

std::atomic<bool> wideLoops { true };

bool canceled(const ProgressData* progress)
{
    return progress && progress->isCanceled();
}

} // namespace

bool Detail::wideLoopsAllowed()
{
    // Relaxed order is enough because the flag publishes no other data.
    return wideLoops.load(std::memory_order_relaxed);
}

void Detail::allowWideLoops(bool allowed)
{
    wideLoops.store(allowed, std::memory_order_relaxed);
}

bool BlurChannels(const PixelPlane& src, PixelPlane& dst, const tRegion<int>& work, const tRegion<int>& premultiplied,
    ProgressData* progress, const BlurChannelsPass& pass)
{
    ChannelSet blurSet;
    for (Channel code : src.channelSet(FilterAll)) {
        const DataChannel* channel = src.channelReadOnly(code);
        if (channel->isMonotone(nullptr))
            copy(dst, *channel, code, work, PointT<int>(0, 0));
        else
            blurSet.addChannel(code);
    }
    if (blurSet.isEmpty())
        return true;
    const int n = work.count();

    // A uniform Alpha was copied above and is not in blurSet, so it takes the direct route, as
    // does Alpha alone.
    if (blurSet.hasChannel(ChAlpha) && blurSet.count() > 1) {
        ChannelSet colour = blurSet;
        colour.removeChannel(ChAlpha);
        PixelPlane premultipliedPlane(blurSet, TypeFloat, src.size());
        PixelPlane blurred(blurSet, TypeFloat, dst.size());
        PremultiplyAlphaFn(src, premultipliedPlane, premultiplied, colour, nullptr);
        if (canceled(progress))
            return false;
        for (const RectT<int>& r : work) {
            // With four rectangles each pass gets a share of 0.25; an empty region never reaches
            // the division.
            ProgressData::setShare(progress, 1.0 / n);
            pass(premultipliedPlane, blurred, r, blurSet, TypeFloat);
            if (canceled(progress))
                return false;
        }
        StraightenAlphaFn(blurred, dst, work, colour, nullptr);
        // A cancel seen here still returns false, although dst has been through the straightening.
        return !canceled(progress);
    }

    const int type = src.commonType();
    if (type != TypeU8 && type != TypeU16 && type != TypeFloat)
        return false;
    for (const RectT<int>& r : work) {
        ProgressData::setShare(progress, 1.0 / n);
        pass(src, dst, r, blurSet, type);
        if (canceled(progress))
            return false;
    }
    return true;
}

} // namespace Nuvra::Document::Filters
