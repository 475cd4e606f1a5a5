/*
 * Limits each number of the sharpening options to its range, working on a copy so that the
 * caller's options stay as they were.
 */
#include "filtercores/sharpen/lentikooptions.h"

#include <algorithm>

namespace Nuvra::Document::Filters {

s_lentikoOpt lentikoClampedToPanel(const s_lentikoOpt& options) noexcept
{
    s_lentikoOpt out = options;
    out.alg.Radius = std::clamp(options.alg.Radius, LentikoRadiusMin, LentikoRadiusMax);
    // The step may be 0, unlike the radius: 50 becomes 10 and -3 becomes 0.
    out.alg.RadiusStep = std::clamp(options.alg.RadiusStep, LentikoRadiusStepMin, LentikoRadiusStepMax);
    out.alg.SigmaBlur = std::clamp(options.alg.SigmaBlur, LentikoSigmaMin, LentikoSigmaMax);
    out.alg.DetFine = std::clamp(options.alg.DetFine, LentikoDetailMin, LentikoDetailMax);
    out.alg.DetCoarse = std::clamp(options.alg.DetCoarse, LentikoDetailMin, LentikoDetailMax);
    out.mix.Darken = std::clamp(options.mix.Darken, LentikoMixMin, LentikoMixMax);
    out.mix.Lighten = std::clamp(options.mix.Lighten, LentikoMixMin, LentikoMixMax);
    return out;
}

} // namespace Nuvra::Document::Filters
