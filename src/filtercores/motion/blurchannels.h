#pragma once

// What the motion and radial engines do around their passes: the source's uniform channels are
// copied into the destination, the others blurred rectangle by rectangle of the work region, each
// rectangle one equal share of the progress. With a non-uniform Alpha beside colour channels the
// colours are blurred premultiplied, through float planes, so that transparent pixels do not
// bleed their colour; otherwise the pass runs on the planes as they are.

#include "base/progressdata.h"
#include "base/region.h"
#include "datastorage/plane/pixelplane.h"

#include <functional>

namespace Nuvra::Document::Filters {

namespace Detail {
// Whether the engines may take their AVX2 loops where the processor has them: true unless a test
// turned them off to compare them with the plain loops. Not for product code.
bool wideLoopsAllowed();
void allowWideLoops(bool allowed);
} // namespace Detail

// One rectangle of planes of element type `type` (float for the premultiplied planes), the
// channels in `set`.
using BlurChannelsPass = std::function<void(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
    const DataStorage::RectT<int>& rect, const DataStorage::ChannelSet& set, int type)>;

// `work` is the region, already limited to src; `premultiplied` the part of src that the
// premultiplied copy covers (what the work reads). False when cancelled, or when the pass would
// run on planes that are not 8-bit, 16-bit or float.
bool BlurChannels(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
    const DataStorage::tRegion<int>& work, const DataStorage::tRegion<int>& premultiplied,
    DataStorage::ProgressData* progress, const BlurChannelsPass& pass);

} // namespace Nuvra::Document::Filters
