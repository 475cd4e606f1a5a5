#pragma once

// The sharpening's preset options, four-character codes, and the reader of a preset's options:
// what the sharpening filter and the batch share.

#include "filtercores/presets/basepreset.h"
#include "filtercores/sharpen/lentikooptions.h"

namespace Nuvra::Document::Filters::LentikoPresetKey {

inline constexpr unsigned long Radius = presetCode("sKRa");
inline constexpr unsigned long SigmaBlur = presetCode("sKSB");
inline constexpr unsigned long DetFine = presetCode("sKDF");
inline constexpr unsigned long DetCoarse = presetCode("sKDC");
inline constexpr unsigned long DeNoise = presetCode("sKDN");

} // namespace Nuvra::Document::Filters::LentikoPresetKey

namespace Nuvra::Document::Filters {

// The options of `preset` (missing ones take the defaults, the mixing half too), limited to
// what the panel offers.
void lentikoOptionsFromPreset(const BasePreset& preset, s_lentikoOpt& options);

} // namespace Nuvra::Document::Filters
