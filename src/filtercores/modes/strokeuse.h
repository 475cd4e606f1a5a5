#pragma once

// Whether the user's strokes limit a mode's effect, answered from the last committed stroke state
// (the copy the mixing itself reads), so that a job thread never reads the map a pen is painting.
// A map of one code throughout limits the effect only when that code keeps the effect: red for the
// sharpening, blue for the blurs.

#include "filtercores/strokes/datautils.h"

namespace Nuvra::Document::Filters {

struct StrokeUse
{
    bool used = false;
    // One code throughout (or no map at all).
    bool uniform = true;
};

StrokeUse strokeUse(const DataUtils& utils, bool blurMode);

} // namespace Nuvra::Document::Filters
