#include "filtercores/sharpen/lentikopresets.h"

namespace Nuvra::Document::Filters {

void lentikoOptionsFromPreset(const BasePreset& preset, s_lentikoOpt& options)
{
    const s_lentikoOpt defaults;
    options = defaults;
    options.alg.Radius = preset.get(LentikoPresetKey::Radius, defaults.alg.Radius);
    options.alg.SigmaBlur = preset.get(LentikoPresetKey::SigmaBlur, defaults.alg.SigmaBlur);
    options.alg.DetFine = preset.get(LentikoPresetKey::DetFine, defaults.alg.DetFine);
    options.alg.DetCoarse = preset.get(LentikoPresetKey::DetCoarse, defaults.alg.DetCoarse);
    options.alg.DeNoise = preset.get(LentikoPresetKey::DeNoise, defaults.alg.DeNoise);
    // Presets come from files and settings: a batch run must not get a radius the panel never
    // offers (its margin alone could ask for gigabytes).
    options = lentikoClampedToPanel(options);
}

} // namespace Nuvra::Document::Filters
