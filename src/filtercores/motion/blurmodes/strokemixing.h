#pragma once

// What limits a blur mode to the user's strokes: the mode hands its blur to the stroke map's
// mixing, which blurs a copy of the picture masked by the strokes and blends it with the
// unprocessed picture by the mixing map (the blur where the map is 0, the source where it is 1).
// The blur modes see only this interface; the stroke map provides it.
//
// Called on the filter's job thread; an implementation guards its own state against the GUI
// thread's stroke edits.

#include "base/progressdata.h"
#include "base/region.h"
#include "datastorage/plane/pixelplane.h"

#include <functional>

namespace Nuvra::Document::Filters {

class StrokeMixing
{
public:
    // Writes the mode's effect of `source` into `target` inside `region`.
    using BlurFn = std::function<void(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& target,
        const DataStorage::tRegion<int>& region)>;

    virtual ~StrokeMixing() = default;

    // Whether there are strokes to limit the effect; without them the mode's result stands as it is.
    virtual bool Used() const = 0;
    // dst receives the mix of `blur` of src and src inside region; false when cancelled.
    virtual bool Mix(const DataStorage::tRegion<int>& region, const DataStorage::PixelPlane& src,
        DataStorage::PixelPlane& dst, DataStorage::ProgressData* progress, const BlurFn& blur)
        = 0;
};

} // namespace Nuvra::Document::Filters
