/*
 * Limits each ranged lens field on its own and refuses nothing: a Radius of 250 comes back as 100,
 * a Vertices of 0 as 3.
 */
#include "filtercores/lensblur/lensparams.h"

#include <algorithm>

namespace Nuvra::Document::Filters {

LensBlurParams lensParamsClamped(const LensBlurParams& params) noexcept
{
    LensBlurParams p = params;
    p.Radius = std::clamp(p.Radius, LensRadiusMin, LensRadiusMax);
    p.Creamy = std::clamp(p.Creamy, LensCreamyMin, LensCreamyMax);
    p.Vertices = std::clamp(p.Vertices, LensVerticesMin, LensVerticesMax);
    p.Curvature = std::clamp(p.Curvature, LensCurvatureMin, LensCurvatureMax);
    // Cut off, not wrapped: 370 gives 360 and -10 gives 0.
    p.Angle = std::clamp(p.Angle, LensAngleMin, LensAngleMax);
    return p;
}

} // namespace Nuvra::Document::Filters
