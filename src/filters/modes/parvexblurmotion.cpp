#include "filters/modes/parvexblurmotion.h"

namespace Nuvra::Document::Filters {

namespace {

struct BuiltInMotion
{
    const char* name;
    int angle, distance;
};

constexpr BuiltInMotion BuiltIns[] = {
    { "NUVRA Default", 45, 100 },
    { "NUVRA Medium Blur", 0, 119 },
    { "NUVRA Strong Blur", 90, 150 },
};

} // namespace

ParvexBlurMotion::ParvexBlurMotion(DataUtils& utils)
    : ParvexBlurMode(utils)
{
}

ParvexBlurMotion::~ParvexBlurMotion() = default;

void ParvexBlurMotion::loadNuvraPresets() const
{
    PresetsUI* presets = presetsPanel();
    if (!presets)
        return;
    for (const BuiltInMotion& b : BuiltIns) {
        BasePreset preset(QLatin1String(b.name), 0);
        preset.set(PresetAngle, b.angle);
        preset.set(PresetDistance, b.distance);
        presets->presets.append(preset);
    }
}

bool ParvexBlurMotion::ShowsPreset(const BasePreset& preset) const
{
    return preset.get(PresetAngle, PresetDefaultAngle) == Params().Angle
        && preset.get(PresetDistance, PresetDefaultDistance) == Params().Distance;
}

} // namespace Nuvra::Document::Filters
