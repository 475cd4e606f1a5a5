/*
 * Reads a preset option by option, then clamps the record as a whole, so unchecked values stand in
 * `params` until the last step.
 */
#include "filtercores/lensblur/lenspresets.h"

namespace Nuvra::Document::Filters {

void lensParamsFromPreset(const BasePreset& preset, LensBlurParams& params)
{
    // Source of the fallbacks: without a Radius option the result is 15, whatever `params` held.
    const LensBlurParams d;
    params.Radius = preset.get(LensPresetKey::Radius, d.Radius);
    params.Flags = preset.get(LensPresetKey::Flags, d.Flags);
    params.Creamy = preset.get(LensPresetKey::Creamy, d.Creamy);
    params.Vertices = preset.get(LensPresetKey::Vertices, d.Vertices);
    params.Curvature = preset.get(LensPresetKey::Curvature, d.Curvature);
    params.Angle = preset.get(LensPresetKey::Angle, d.Angle);
    params = lensParamsClamped(params);
}

} // namespace Nuvra::Document::Filters
