#pragma once

// The Motion and Radial Blur modes' preset options, four-character codes, and the readers of a
// preset's options: what the blur filters and the batch share. Options the preset lacks keep the
// record's values; what is read is brought into range.

#include "filtercores/motion/blurparams.h"
#include "filtercores/presets/basepreset.h"

namespace Nuvra::Document::Filters::BlurMotionPresetKey {

inline constexpr unsigned long Angle = presetCode("sMAn");
inline constexpr unsigned long Distance = presetCode("sMDi");

} // namespace Nuvra::Document::Filters::BlurMotionPresetKey

namespace Nuvra::Document::Filters::BlurRadialPresetKey {

inline constexpr unsigned long AmountDark = presetCode("sRAd");
inline constexpr unsigned long AmountLight = presetCode("sRAl");
inline constexpr unsigned long ZoomMode = presetCode("sRZm");
inline constexpr unsigned long CenterX = presetCode("sRCx");
inline constexpr unsigned long CenterY = presetCode("sRCy");

} // namespace Nuvra::Document::Filters::BlurRadialPresetKey

namespace Nuvra::Document::Filters {

void blurMotionParamsFromPreset(const BasePreset& preset, BlurMotionParams::sParams& params);
// A preset without a centre places it at the image centre; text that is no number gives 0.
void blurRadialParamsFromPreset(const BasePreset& preset, BlurRadialParams::sParams& params);

} // namespace Nuvra::Document::Filters
