#pragma once

// The lens blur's preset options, four-character codes, and the reader of a preset's options:
// what the lens blur filter, the focus modes and the batch share.

#include "filtercores/lensblur/lensparams.h"
#include "filtercores/presets/basepreset.h"

namespace Nuvra::Document::Filters::LensPresetKey {

inline constexpr unsigned long Radius = presetCode("sKRd");
inline constexpr unsigned long Flags = presetCode("sKFg");
inline constexpr unsigned long Creamy = presetCode("sKCr");
inline constexpr unsigned long Vertices = presetCode("sKVr");
inline constexpr unsigned long Curvature = presetCode("sKCv");
inline constexpr unsigned long Angle = presetCode("sKAn");

} // namespace Nuvra::Document::Filters::LensPresetKey

namespace Nuvra::Document::Filters {

// The six preset options into `params` (missing ones take the record's defaults; ToolMode stays),
// limited to their ranges.
void lensParamsFromPreset(const BasePreset& preset, LensBlurParams& params);

} // namespace Nuvra::Document::Filters
