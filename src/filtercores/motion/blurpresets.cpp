/*
 * Overlays a preset's options on a blur record and clamps the outcome. The record's own values are
 * the fallbacks, so callers fill it first.
 */
#include "filtercores/motion/blurpresets.h"

namespace Nuvra::Document::Filters {

void blurMotionParamsFromPreset(const BasePreset& preset, BlurMotionParams::sParams& params)
{
    params.Angle = preset.get(BlurMotionPresetKey::Angle, params.Angle);
    params.Distance = preset.get(BlurMotionPresetKey::Distance, params.Distance);
    params = params.clampedToPanel();
}

void blurRadialParamsFromPreset(const BasePreset& preset, BlurRadialParams::sParams& params)
{
    params.AmountDark = preset.get(BlurRadialPresetKey::AmountDark, params.AmountDark);
    params.AmountLight = preset.get(BlurRadialPresetKey::AmountLight, params.AmountLight);
    params.ZoomMode = preset.get(BlurRadialPresetKey::ZoomMode, params.ZoomMode);
    // The centre is read as text and falls back to 0, not to the record's value; the clamp below
    // limits it to -100..100.
    params.Center.x = preset.get(BlurRadialPresetKey::CenterX, QStringLiteral("0")).toDouble();
    params.Center.y = preset.get(BlurRadialPresetKey::CenterY, QStringLiteral("0")).toDouble();
    params = params.clampedToPanel();
}

} // namespace Nuvra::Document::Filters
